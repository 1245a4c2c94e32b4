#include "ZwilBrumoApp/Views/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QToolBar>

#include "OstraUI/VelmRoot.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Views/AppMenus.h"
#include "ZwilBrumoApp/Views/FocusOrder.h"
#include "ZwilBrumoApp/Views/MainView.h"
#include "ZwilBrumoApp/Views/ViewText.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil {

namespace {

const QLatin1String kObjectName("main");

}  // namespace

QWidget* MainWindow::find() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == kObjectName && widget->isWindow()) return widget;
  return nullptr;
}

MainWindow::MainWindow(BrumoModel& model, ostra::UpdaterModel& updater, ThumbnailLoader* thumbnails,
                       QWidget* parent)
    : QMainWindow(parent), model_(model) {
  setObjectName(kObjectName);
  // Marked first, so the views built below take the brand's colours from the start.
  ostra::velmRoot(this, ostra::VelmBrands::zwilbrumo());
  setWindowTitle(qs(ZwilInfo::appName));
  resize(kDefaultSize);
  view_ = new MainView(model, thumbnails, this);
  setCentralWidget(view_);
  toolBar_ = addToolBar(QString());
  toolBar_->setObjectName(QStringLiteral("toolbar"));
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar_->toggleViewAction()->setVisible(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  toolBar_->addAction(view_->newScanAction());
  // A toolbar's buttons take no focus by default; this one is the keyboard's way back too.
  toolBar_->widgetForAction(view_->newScanAction())->setFocusPolicy(Qt::TabFocus);
  // The bar holds only New Scan, so it shows exactly while that does.
  const auto follow = [this] { toolBar_->setVisible(view_->newScanAction()->isVisible()); };
  connect(view_->newScanAction(), &QAction::changed, this, follow);
  follow();
  menus_ = new AppMenus(model, updater, this);
  // One minimum for every screen: the content's least with the menu bar and the toolbar, whether
  // the toolbar shows or not. Set here, it is not the layout's, which follows the screen on show:
  // the window never grows by itself when a screen, bar or card comes (each screen scrolls).
  setMinimumSize(MainView::kMinimumSize.width(),
                 MainView::kMinimumSize.height() + menuBar()->sizeHint().height() +
                     toolBar_->sizeHint().height());
  // The quit asked for while files moved: the window goes, and the application with it.
  connect(&model_.cleanup(), &CleanupController::readyToQuit, this, [this] {
    if (close()) QApplication::quit();
  });
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Coming into use with the keyboard nowhere, it starts at the top of the window (New Scan on
  // the results), not on the control made first.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !focusWidget())
    FocusOrder::focusFirst(this, Qt::ActiveWindowFocusReason);
}

bool MainWindow::focusNextPrevChild(bool next) {
  // The toolbar's New Scan and the screen's controls, in reading order.
  return FocusOrder::move(this, next) || QMainWindow::focusNextPrevChild(next);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Files that are moving finish first, in sight: a second start then finds this window.
  if (!model_.cleanup().quitWhenDone()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
  // The application is this window: its other windows (settings) go with it, and with the last
  // of them the application ends.
  for (QWidget* other : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = other->windowType();
    if (other != this && other->isVisible() && (type == Qt::Window || type == Qt::Dialog))
      other->close();
  }
}

}  // namespace zwil
