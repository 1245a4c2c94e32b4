// Opens a saved result of a large tree in the desktop application's results view and measures
// what a user would feel: the time until the view is on screen, the longest frame while it is
// scrolled from top to bottom a page at a time, the cost of one tick and of a change of filter at
// that scale, and the memory of the process with the window open.
//
//   results_probe [FILES] [GROUPS] [noscroll]   a synthetic result (default 190000 files in 31000
//                                               groups); noscroll leaves out the scroll
//
// Runs headless (offscreen) in a temporary home; prints one line per measurement.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/HeapTuning.h"
#include "ZwilBrumoApp/Desktop/ThumbnailPool.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Views/FileLine.h"
#include "ZwilBrumoApp/Views/ResultsGroupList.h"
#include "ZwilBrumoApp/Views/ResultsView.h"
#include "ZwilCore/Engine/Find/DuplicateFinder.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ProbeHome.h"

namespace {

namespace fs = std::filesystem;

long residentKB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

// Groups of 2 to 12 files whose sizes add up to `files`; paths as a home folder holds them,
// a third of the groups photos, a few synced, with the engine's reasons.
zwil::ScanResult synthetic(const fs::path& root, long files, long groups) {
  zwil::ScanResult result;
  result.id = zwil::DuplicateFinder::newID();
  result.created = zwil::now();
  result.roots = {root.string()};
  result.stats.files = files;
  const char* reasons[] = {
      "Kept: identical content; kept the one with the shortest path.",
      "Kept: the others look like copies (Downloads / \"copy\" / numbered).",
      "Kept: in a folder you chose to keep, oldest \u2014 likely the original.",
      "Kept: oldest \u2014 likely the original."};
  long left = files;
  for (long g = 0; g < groups; ++g) {
    const long remaining = groups - g;
    long size = left / remaining;
    if (g % 3 == 0 && size > 2) --size;
    if (g % 3 == 1) ++size;
    size = std::clamp(size, 2L, 12L);
    if (g == groups - 1) size = std::max(2L, left);
    left -= size;
    zwil::DupGroup group;
    group.id = g + 1;
    const bool photo = g % 3 == 0;
    group.kind = photo && g % 9 == 0 ? zwil::DupGroup::Kind::similar : zwil::DupGroup::Kind::exact;
    group.reason = group.kind == zwil::DupGroup::Kind::similar
                       ? "Kept: highest resolution (12 MP). Similar photos are not selected for removal "
                         "unless you choose them."
                       : reasons[g % 4];
    for (long f = 0; f < size; ++f) {
      zwil::FileEntry entry;
      entry.path = (root / ("folder" + std::to_string(f)) / ("sub" + std::to_string(g % 97)) /
                    ("file" + std::to_string(g) + (photo ? ".jpg" : ".txt")))
                       .string();
      entry.size = 1000 + g % 5000;
      entry.inode = static_cast<uint64_t>(g * 16 + f);
      entry.kind = photo ? zwil::FileEntry::Kind::image : zwil::FileEntry::Kind::other;
      if (g % 500 == 0) entry.cloudSync = "Dropbox";
      if (f == 0) group.keeper = entry;
      else group.others.push_back(entry);
    }
    result.groups.push_back(std::move(group));
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  platform::keepLargeFreedBlocks();  // as the application's main does
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const long files = argc > 1 ? std::atol(argv[1]) : 190000;
  const long groups = argc > 2 ? std::atol(argv[2]) : 31000;
  const fs::path home = probeHome("results-probe");
  QApplication app(argc, argv);

  {
    const zwil::ScanResult result = synthetic(home / "tree", files, groups);
    zwil::ZwilStore(zwil::ZwilStore::defaultBase()).save(result);
  }
  const long baseKB = residentKB();
  std::printf("result: %ld files in %ld groups; process before opening %ld MB\n", files, groups,
              baseKB / 1024);

  QElapsedTimer clock;
  clock.start();
  zwil::BrumoModel model;
  // The saved result is read on a worker and arrives with the rest of the history.
  while (!model.restored()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  const double loadMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  clock.restart();
  zwil::ThumbnailPool thumbnails;
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  auto* view = new zwil::ResultsView(model, &thumbnails, &window);
  column->addWidget(view);
  window.resize(900, 720);
  window.show();
  QApplication::processEvents();
  window.repaint();
  const double viewMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  std::printf("open: model loads the saved result %.0f ms, results view on screen %.0f ms, total %.0f ms\n",
              loadMs, viewMs, loadMs + viewMs);

  zwil::ResultsGroupList* list = view->groupList();
  QScrollBar* bar = list->verticalScrollBar();
  const int page = bar->pageStep();
  double worst = 0, total = 0;
  long frames = 0, slow = 0;
  const bool scroll = !(argc > 3 && std::string(argv[3]) == "noscroll");
  for (int value = 0; scroll; value += page) {
    clock.restart();
    bar->setValue(std::min(value, bar->maximum()));
    QApplication::processEvents();
    // What the event loop does between two events: widgets that left the view are deleted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The paint of what changed, as the window's next frame.
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QApplication::processEvents();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    worst = std::max(worst, ms);
    total += ms;
    if (ms > 50) ++slow;
    ++frames;
    if (value >= bar->maximum()) break;
  }
  if (scroll)
    std::printf("scroll top to bottom a page (%d px) a frame: %ld frames, mean %.2f ms, worst %.1f ms, "
                "%ld over 50 ms; %zu widgets live at the end\n",
                page, frames, total / static_cast<double>(frames), worst, slow,
                list->rows().size() + list->lines().size());

  clock.restart();
  bar->setValue(0);
  QApplication::processEvents();
  window.repaint();
  std::printf("jump bottom to top: %.1f ms\n", static_cast<double>(clock.nsecsElapsed()) / 1e6);

  zwil::FileLine* line = list->lines().at(1);
  clock.restart();
  line->tickBox()->click();
  const double modelMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  QApplication::processEvents();
  const double allMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  clock.restart();
  (void)model.scanSession().selectedBytes();
  const double bytesMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  std::printf("one untick at this scale: %.1f ms until the model and the views have taken it (of which "
              "summing the ticked bytes %.1f ms), %.1f ms with the frame painted\n",
              modelMs, bytesMs, allMs);

  // The filter: similar groups sit one in nine among the identical, so the list takes the change
  // as thousands of separate blocks of groups leaving and coming back.
  for (const auto& [filter, name] : {std::pair{zwil::GroupFilter::identical, "identical"},
                                     std::pair{zwil::GroupFilter::all, "all"}}) {
    clock.restart();
    model.scanSession().setFilter(filter);
    QApplication::processEvents();
    window.repaint();
    std::printf("filter to %s: %.1f ms with the frame painted\n", name,
                static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }

  const long openKB = residentKB();
  std::printf("memory: process with the window open %ld MB (%ld MB more than before opening)\n",
              openKB / 1024, (openKB - baseKB) / 1024);
  thumbnails.waitForDone();
  fs::remove_all(home);
  return 0;
}
