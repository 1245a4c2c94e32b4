#include "ZwilBrumoApp/Desktop/AppMain.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>

#include "OstraUI/OstraQtTexts.h"
#include "OstraUI/UpdaterModel.h"
#include "OstraUI/VelmAppearance.h"
#include "Platform/Display.h"
#include "ZwilBrumoApp/Desktop/AppBus.h"
#include "ZwilBrumoApp/Desktop/AppIcon.h"
#include "ZwilBrumoApp/Desktop/ThumbnailPool.h"
#include "ZwilBrumoApp/Desktop/WindowActivation.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Model/GuiHop.h"
#include "ZwilBrumoApp/Model/QtText.h"
#include "ZwilBrumoApp/Views/MainWindow.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil {

bool nobodyCanSee() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

int runApplication(int argc, char** argv, const std::function<AppDialogs()>& dialogs,
                   const std::function<void(BrumoModel&)>& adjust) {
  bool background = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--background") == 0) background = true;
  if (background && !platform::Display::answers()) qputenv("QT_QPA_PLATFORM", "offscreen");

  const QString token = startedWithToken();
  QApplication app(argc, argv);
  QApplication::setApplicationName(qs(ZwilInfo::appName));
  if (AppBus::claimName() == AppBus::Claim::taken) {
    // Started again by the user: the window already open comes forward instead.
    AppBus::activate(token);
    return 0;
  }
  QApplication::setWindowIcon(appIcon());
  // Qt's own dialogs and menus in the window's language.
  ostra::ostraInstallQtTexts();
  // The desktop entry's name: the desktop pairs the window with its entry and icon.
  QGuiApplication::setDesktopFileName(qs(ZwilInfo::appID));
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { GuiHop::stopAsking(); });

  // The forced appearance holds before anything is drawn.
  ostra::VelmAppearance::applyOverride();
  AppDialogs answers = dialogs();
  int code = 0;
  {
    // Owned for the whole run, in this order: the update model, then the model.
    ostra::UpdaterModel updater;
    BrumoModel model(std::move(answers.prompts));
    const bool onBus = AppBus::listen(&model, SLOT(pumpBridge()));
    if (nobodyCanSee()) model.quitWhenUnseenAndIdle(onBus, AppBus::connected);
    if (adjust) adjust(model);
    ThumbnailPool thumbnails;
    MainWindow window(model, updater, &thumbnails);
    // Started for the tool's sake: on screen, but the user's focus stays where it is.
    if (background) window.setAttribute(Qt::WA_ShowWithoutActivating);
    AppBus::listenForActivation(new ActivationListener(&window), SLOT(activate(QString)));
    window.show();
    code = QApplication::exec();
    // The window is closing and the work stopping: the next start must not ask this process to
    // come forward.
    AppBus::releaseName();
    GuiHop::stopAsking();
  }
  return code;
}

}  // namespace zwil
