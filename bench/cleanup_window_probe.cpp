// Measures how long the main window's GUI thread goes without turning its event loop when a
// large result opens and when a cleanup of it and its undo start and end: a 1 ms timer on the
// GUI thread records every gap between its ticks, and the probe names the longest ones with the
// moment each ended, counted from the start and from the end of the step.
//
//   cleanup_window_probe [N] [click]   N files with one copy each (default 40000): the scan
//                              shows N groups, the cleanup moves the N copies, the undo brings
//                              them back; with click, one copy is unticked and ticked again
//                              before the cleanup, as a user looking through the groups does
//
// Runs headless (offscreen) in a temporary home, with the window at its default size; prints a
// few lines per step. Each step is timed to the model's own end signal, and the loop turns 300 ms
// more so the window's answer to that end is counted.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "OstraUI/UpdaterModel.h"
#include "Platform/HeapTuning.h"
#include "ZwilBrumoApp/Desktop/ThumbnailPool.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Views/MainWindow.h"
#include "ProbeHome.h"

namespace {

namespace fs = std::filesystem;

// Every gap over 5 ms between two ticks of a 1 ms GUI-thread timer, with when it ended.
class GapProbe {
 public:
  struct Gap {
    double ms;
    double endedAt;  // ms since the probe started
  };
  GapProbe() {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (last_ >= 0 && now - last_ > 5'000'000)
        gaps_.push_back({static_cast<double>(now - last_) / 1e6, static_cast<double>(now) / 1e6});
      last_ = now;
    });
    clock_.start();
    // From now: work the step does before the loop first turns counts too.
    last_ = 0;
    timer_.start();
  }
  double nowMs() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }
  // The longest gaps, longest first.
  std::vector<Gap> worst(std::size_t count) const {
    std::vector<Gap> sorted = gaps_;
    std::sort(sorted.begin(), sorted.end(), [](const Gap& a, const Gap& b) { return a.ms > b.ms; });
    if (sorted.size() > count) sorted.resize(count);
    return sorted;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  std::vector<Gap> gaps_;
};

// `pairs` files in folders of 100, each followed by its copy.
void makeTree(const fs::path& root, long pairs) {
  std::string body(2048, 'x');
  for (long i = 0; i < pairs * 2; ++i) {
    const fs::path dir = root / ("d" + std::to_string(i / 100));
    if (i % 100 == 0) fs::create_directories(dir);
    const long content = i / 2;
    std::snprintf(body.data(), 32, "%031ld", content);
    std::ofstream(dir / ("f" + std::to_string(i)), std::ios::binary)
        .write(body.data(), 1000 + content % 1000);
  }
}

// Runs `start`, turns the loop until `over` says the step ended and 300 ms more, and prints the
// step's time and its three longest gaps.
void measure(const char* step, const std::function<void()>& start,
             const std::function<bool()>& over) {
  GapProbe probe;
  start();
  double endedAt = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (endedAt < 0 && over()) {
      endedAt = probe.nowMs();
      QTimer::singleShot(300, qApp, &QCoreApplication::quit);
    }
  });
  poll.start(0);
  QApplication::exec();
  std::printf("%s: %.0f ms\n", step, endedAt);
  for (const GapProbe::Gap& gap : probe.worst(3))
    std::printf("  gap %.1f ms, ended %.0f ms after the start, %+.0f ms from the end\n", gap.ms,
                gap.endedAt, gap.endedAt - endedAt);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  platform::keepLargeFreedBlocks();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // another platform when one is named
  const long pairs = argc > 1 ? std::atol(argv[1]) : 40000;
  const bool clickFirst = argc > 2 && std::string(argv[2]) == "click";
  const fs::path home = probeHome("cleanup-window-probe");
  QApplication app(argc, argv);
  makeTree(home / "tree", pairs);
  {
    zwil::Prompts yes;
    yes.confirm = [](const zwil::Confirmation&) { return true; };
    zwil::BrumoModel model(yes);
    model.session().setSimilar(false);
    model.session().setFolders({(home / "tree").string()});
    ostra::UpdaterModel updater;
    zwil::ThumbnailPool thumbnails;
    zwil::MainWindow window(model, updater, &thumbnails);
    window.show();
    measure(
        "start", [] {}, [&] { return model.restored() && !model.quick().reading(); });
    measure(
        "scan and open the result", [&] { model.scan(); },
        [&] { return !model.scanSession().scanning(); });
    std::printf("  %zu groups shown, %zu ticked\n",
                model.scanSession().result() ? model.scanSession().result()->groups.size() : 0,
                model.scanSession().remove().size());
    if (clickFirst && model.scanSession().result()) {
      // A user's look before the cleanup: one copy unticked and ticked again.
      const zwil::DupGroup& group = model.scanSession().result()->groups.front();
      measure(
          "one copy unticked and ticked again",
          [&] {
            model.scanSession().toggle(group.others.front(), group);
            model.scanSession().toggle(group.others.front(), group);
          },
          [] { return true; });
    }
    measure(
        "cleanup", [&] { model.cleanup().trashSelected(); },
        [&] { return !model.cleanup().busy(); });
    std::printf("  %s\n", model.cleanup().toast().value_or("").c_str());
    measure(
        "undo", [&] { model.cleanup().undo(std::nullopt); },
        [&] { return !model.cleanup().busy(); });
    std::printf("  %s\n", model.cleanup().toast().value_or("").c_str());
  }
  fs::remove_all(home);
  return 0;
}
