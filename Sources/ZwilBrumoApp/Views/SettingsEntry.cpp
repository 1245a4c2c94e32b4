#include "ZwilBrumoApp/Views/SettingsEntry.h"

#include <QApplication>
#include <QPointer>
#include <QTabWidget>

#include "OstraUI/AboutView.h"
#include "OstraUI/OstraSettingsView.h"
#include "OstraUI/VelmRoot.h"
#include "ZwilBrumoApp/Views/AppInfo.h"
#include "ZwilBrumoApp/Views/MainWindow.h"

namespace zwil {

ostra::OstraSettingsView* openSettings(ostra::UpdaterModel& updater, bool about) {
  static QPointer<ostra::OstraSettingsView> window;
  // One closed a moment ago is on its way out (deleted once closed): a new one takes its place.
  if (window && !window->isVisible()) window = nullptr;
  if (!window) {
    // No General content: the application has no settings of its own there.
    window = new ostra::OstraSettingsView(appInfo(), updater);
    window->setAttribute(Qt::WA_DeleteOnClose);
    ostra::velmRoot(window, ostra::VelmBrands::zwilbrumo());
    // It opens over the main window, where the user is looking, not where the screen has room.
    if (QWidget* main = MainWindow::find(); main && main->isVisible()) {
      window->adjustSize();
      QRect placed(QPoint(), window->frameGeometry().size());
      placed.moveCenter(main->frameGeometry().center());
      window->move(placed.topLeft());
    }
  }
  window->tabs()->setCurrentIndex(0);
  if (about) window->tabs()->setCurrentWidget(window->aboutTab());
  window->present();
  return window;
}

}  // namespace zwil
