// Measures what coming back to the window costs the GUI thread when the quick folders are large:
// the time each activation of the welcome screen holds the GUI thread, and the time until the
// cards show the new count.
//
//   activation_probe [ENTRIES] [ACTIVATIONS]
//     ENTRIES files directly in Downloads (default 200000); ACTIVATIONS activations measured
//     (default 20), each after one more file was added.
//
// Runs headless (offscreen) in a temporary home; prints one line.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OstraUI/UpdaterModel.h"
#include "OstraUI/VelmCard.h"
#include "OstraUI/VelmLabel.h"
#include "ProbeHome.h"
#include "ZwilBrumoApp/Desktop/ThumbnailPool.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Views/MainView.h"
#include "ZwilBrumoApp/Views/MainWindow.h"
#include "ZwilBrumoApp/Views/WelcomeView.h"

namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const long entries = argc > 1 ? std::atol(argv[1]) : 200000;
  const int activations = argc > 2 ? std::atoi(argv[2]) : 20;
  const fs::path home = probeHome("activation-probe");
  const fs::path downloads = home / "Downloads";
  fs::create_directories(downloads);
  for (long i = 0; i < entries; ++i) touch(downloads / ("file " + std::to_string(i)));
  QApplication app(argc, argv);

  std::vector<double> held, shown;
  {
    ostra::UpdaterModel updater;
    zwil::BrumoModel model;
    zwil::ThumbnailPool thumbnails;
    zwil::MainWindow window(model, updater, &thumbnails);
    window.show();
    auto* welcome = qobject_cast<zwil::WelcomeView*>(window.mainView()->screenWidget());
    if (!welcome) {
      std::printf("the welcome screen is not shown\n");
      return 1;
    }
    const auto count = [&] {
      return welcome->cards()[0]->subtitleLabel()->text().section(' ', 0, 0).toLong();
    };
    QElapsedTimer wait;
    wait.start();
    while (count() != entries && wait.elapsed() < 60000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int a = 0; a < activations; ++a) {
      touch(downloads / ("added " + std::to_string(a)));
      const long expected = entries + a + 1;
      QElapsedTimer clock;
      clock.start();
      QEvent activation(QEvent::ActivationChange);
      QApplication::sendEvent(welcome, &activation);
      held.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
      while (count() != expected && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
      shown.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
  }
  std::printf(
      "activation with %ld entries in Downloads: GUI thread held %.2f ms (median of %d, worst "
      "%.2f ms), new count shown after %.1f ms\n",
      entries, median(held), activations, *std::max_element(held.begin(), held.end()),
      median(shown));
  fs::remove_all(home);
  return 0;
}
