// Measures the desktop application's start against the length of its history: the time from
// making the model to a window on screen, then the longest GUI-thread stall (a 1 ms timer's
// longest gap) until the cleanup history and the latest photo scan are shown and 200 ms after.
//
//   start_probe [JOURNALS] [PHOTO_SCANS] [MOVES] [PHOTO_GROUPS] [LATEST_GROUPS]
//     JOURNALS cleanup journals of MOVES moves each (default 3000 of 40) and PHOTO_SCANS photo
//     scans of PHOTO_GROUPS groups of three photos each (default 300 of 100) in the data folder,
//     and a latest scan of LATEST_GROUPS groups of two files each (default none), which the
//     window then opens on.
//
// Runs headless (offscreen) in a temporary home; prints one line.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "OstraUI/UpdaterModel.h"
#include "ZwilBrumoApp/Desktop/ThumbnailPool.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Views/MainWindow.h"
#include "ZwilCore/Engine/Date.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ProbeHome.h"

namespace {

namespace fs = std::filesystem;

void writeHistory(const zwil::ZwilStore& store, long journals, long photoScans, long moves,
                  long photoGroups) {
  for (long j = 0; j < journals; ++j) {
    zwil::CleanupJournal journal;
    journal.id = "cleanup-" + std::to_string(j);
    journal.created = zwil::dateFromMillis(1.7e12 + static_cast<double>(j) * 60000);
    journal.undone = j % 3 == 0;
    for (long m = 0; m < moves; ++m) {
      const std::string name = "file" + std::to_string(j) + "-" + std::to_string(m) + ".jpg";
      journal.moves.push_back({"/home/user/Pictures/holiday/" + name,
                               "/home/user/.local/share/Trash/files/" + name, 1000 + m, 2049,
                               static_cast<uint64_t>(j * 1000 + m)});
    }
    store.record(journal);
  }
  for (long s = 0; s < photoScans; ++s) {
    zwil::PhotoScanResult scan;
    scan.id = "photos-" + std::to_string(s);
    scan.created = zwil::dateFromMillis(1.7e12 + static_cast<double>(s) * 3600000);
    scan.scope = "All photos";
    scan.rules = zwil::PhotoScanResult::currentRules;
    for (long g = 0; g < photoGroups; ++g) {
      zwil::PhotoGroup group;
      group.id = g + 1;
      for (int k = 0; k < 3; ++k) {
        zwil::PhotoAsset asset;
        asset.id = "asset-" + std::to_string(s) + "-" + std::to_string(g) + "-" + std::to_string(k);
        asset.filename = "IMG_" + std::to_string(g * 3 + k) + ".jpg";
        if (k == 0) group.keeper = asset;
        else group.others.push_back(asset);
      }
      scan.groups.push_back(std::move(group));
    }
    store.savePhotos(scan);
  }
}

void writeLatest(const zwil::ZwilStore& store, long groups) {
  zwil::ScanResult scan;
  scan.id = "latest";
  scan.created = zwil::dateFromMillis(1.6e12);  // before every cleanup, so it is shown
  scan.roots = {"/home/user/Pictures"};
  for (long g = 0; g < groups; ++g) {
    zwil::DupGroup group;
    group.id = g + 1;
    const std::string name = "/home/user/Pictures/folder " + std::to_string(g / 100) + "/IMG_" +
                             std::to_string(g) + ".jpg";
    group.keeper.path = name;
    group.keeper.size = 1000 + g;
    zwil::FileEntry copy = group.keeper;
    copy.path = name + " copy.jpg";
    group.others.push_back(copy);
    group.reason = "Kept: the oldest";
    scan.groups.push_back(std::move(group));
  }
  store.save(scan);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const long journals = argc > 1 ? std::atol(argv[1]) : 3000;
  const long photoScans = argc > 2 ? std::atol(argv[2]) : 300;
  const long moves = argc > 3 ? std::atol(argv[3]) : 40;
  const long photoGroups = argc > 4 ? std::atol(argv[4]) : 100;
  const long latestGroups = argc > 5 ? std::atol(argv[5]) : 0;
  const fs::path home = probeHome("start-probe");
  QApplication app(argc, argv);
  writeHistory(zwil::ZwilStore(zwil::ZwilStore::defaultBase()), journals, photoScans, moves,
               photoGroups);
  if (latestGroups > 0) writeLatest(zwil::ZwilStore(zwil::ZwilStore::defaultBase()), latestGroups);

  double visibleMs = 0, loadedMs = 0, worstMs = 0;
  {
    QElapsedTimer clock;
    clock.start();
    ostra::UpdaterModel updater;
    zwil::BrumoModel model;
    zwil::ThumbnailPool thumbnails;
    zwil::MainWindow window(model, updater, &thumbnails);
    window.show();
    QApplication::processEvents();
    window.repaint();
    visibleMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    // From here the GUI thread turns its loop; the longest gap between two ticks of a 1 ms timer
    // is its longest stall until the history is shown.
    qint64 last = clock.nsecsElapsed(), worst = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      worst = std::max(worst, now - last);
      last = now;
    });
    tick.start();
    const auto shown = [&] {
      return static_cast<long>(model.cleanup().history().size()) == journals &&
             (photoScans == 0 || model.photos().scan().has_value()) &&
             (latestGroups == 0 || model.scanSession().result().has_value());
    };
    while (!shown() && clock.elapsed() < 30000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    loadedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // The arrival's own work ends in the event that made it shown: the gap it leaves is only
    // seen at the next tick, and the window lays out and paints what arrived after it.
    const qint64 settleUntil = clock.elapsed() + 200;
    while (clock.elapsed() < settleUntil) QApplication::processEvents(QEventLoop::AllEvents, 5);
    worstMs = static_cast<double>(worst) / 1e6;
    if (!shown()) std::printf("the history was not shown within 30 s\n");
  }
  std::printf(
      "start with %ld journals of %ld moves, %ld photo scans of %ld groups and a latest scan of "
      "%ld groups: window visible %.0f ms, history shown %.0f ms, longest GUI stall after the "
      "window %.1f ms\n",
      journals, moves, photoScans, photoGroups, latestGroups, visibleMs, loadedMs, worstMs);
  fs::remove_all(home);
  return 0;
}
