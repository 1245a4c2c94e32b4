// ZwilBrumoApp: the desktop application's entry. One runs per session: a second start nudges the
// running one to serve its inbox and exits. Creates the one model with real dialogs and runs the
// event loop. With --background and no display it runs on Qt's offscreen platform, so work that
// needs no person is still done.
#include <QApplication>

#include <cstdlib>
#include <cstring>

#include "ZwilBrumoApp/AppBus.h"
#include "ZwilBrumoApp/BrumoModel.h"
#include "ZwilBrumoApp/DialogPrompts.h"
#include "ZwilCore/Engine/ZwilInfo.h"

int main(int argc, char** argv) {
  bool background = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--background") == 0) background = true;
  const auto unset = [](const char* name) {
    const char* value = std::getenv(name);
    return !value || !*value;
  };
  if (background && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");

  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(zwil::ZwilInfo::appName.data(),
                                                     static_cast<qsizetype>(zwil::ZwilInfo::appName.size())));
  if (zwil::AppBus::claimName() == zwil::AppBus::Claim::taken) {
    zwil::AppBus::nudge();
    return 0;
  }
  zwil::BrumoModel model(zwil::dialogPrompts());
  return QApplication::exec();
}
