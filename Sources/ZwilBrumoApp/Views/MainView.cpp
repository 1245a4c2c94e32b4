#include "ZwilBrumoApp/Views/MainView.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

#include "OstraUI/VelmSymbols.h"
#include "OstraUI/VelmToast.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Views/FocusOrder.h"
#include "ZwilBrumoApp/Views/ResultsGroupList.h"
#include "ZwilBrumoApp/Views/ResultsView.h"
#include "ZwilBrumoApp/Views/ScanningView.h"
#include "ZwilBrumoApp/Views/ViewText.h"
#include "ZwilBrumoApp/Views/WelcomeView.h"

namespace zwil {

namespace {

// The accent frame over everything while files hover; it never takes the mouse.
class DropFrame : public QWidget {
 public:
  explicit DropFrame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), MainView::kFrameLine));
    painter.setBrush(Qt::NoBrush);
    const double inset = MainView::kFrameInset;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), MainView::kFrameRadius,
                            MainView::kFrameRadius);
  }
};

bool carriesFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return true;
  return false;
}

}  // namespace

MainView::MainView(BrumoModel& model, ThumbnailLoader* thumbnails, QWidget* parent)
    : QWidget(parent), model_(model), thumbnails_(thumbnails) {
  setObjectName(QStringLiteral("mainView"));
  setAcceptDrops(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  newScan_ = new QAction(ostra::VelmSymbols::icon("arrow.counterclockwise", palette().color(QPalette::ButtonText)), textL("New Scan", "Quét mới"), this);
  newScan_->setObjectName(QStringLiteral("newScan"));
  connect(newScan_, &QAction::triggered, this, [this] { model_.scanSession().newScan(); });

  toast_ = new ostra::VelmToast(this);
  connect(toast_, &ostra::VelmToast::cleared, this,
          [this] { model_.cleanup().setToast(std::nullopt); });
  const auto showToast = [this] {
    toast_->setMessage(model_.cleanup().toast()
                           ? std::optional<QString>(qs(*model_.cleanup().toast()))
                           : std::nullopt);
    // The screen ends above the toast while it shows: a message never covers a banner's text.
    const int room = model_.cleanup().toast()
                         ? toast_->capsule()->height() + 2 * ostra::VelmToast::kBottomSpace
                         : 0;
    this->layout()->setContentsMargins(0, 0, 0, room);
  };
  connect(&model_.cleanup(), &CleanupController::toastChanged, this, showToast);

  frame_ = new DropFrame(this);
  frame_->hide();

  connect(&model_.scanSession(), &ScanSession::scanningChanged, this, &MainView::refreshScreen);
  connect(&model_.scanSession(), &ScanSession::resultChanged, this, &MainView::refreshScreen);
  connect(&model_.cleanup(), &CleanupController::busyChanged, this, &MainView::showBusy);
  refreshScreen();
  showToast();
}

MainView::~MainView() {
  // The toast, going away with its text, reports it cleared: this view is no longer there to hear.
  toast_->disconnect(this);
}

QSize MainView::minimumSizeHint() const {
  return QWidget::minimumSizeHint().expandedTo(kMinimumSize);
}

void MainView::refreshScreen() {
  const Screen next = model_.scanSession().scanning()  ? Screen::scanning
                      : !model_.scanSession().result() ? Screen::welcome
                                                       : Screen::results;
  // A new result replaces the results screen; the other screens stay while they are due.
  if (current_ && next == screen_ && next != Screen::results) return;
  screen_ = next;
  QWidget* old = current_;
  switch (next) {
    case Screen::scanning: current_ = new ScanningView(model_.scanSession(), this); break;
    case Screen::welcome: current_ = new WelcomeView(model_, this); break;
    case Screen::results: current_ = new ResultsView(model_, thumbnails_, this); break;
  }
  layout()->addWidget(current_);
  // On screen now, not at the next turn of the event loop; New Scan too, before the old screen
  // goes: the keyboard leaving it starts again at the top of the window.
  current_->show();
  newScan_->setVisible(next == Screen::results);
  if (old) {
    layout()->removeWidget(old);
    old->deleteLater();
    old->hide();
  }
  toast_->raise();
  frame_->raise();
  showBusy();
}

void MainView::showBusy() {
  // While files move the screen stays painted but takes no input, so nothing can change the
  // selection or start another scan, cleanup or undo; the busy pointer says why.
  const bool busy = model_.cleanup().busy();
  if (busy && !busyShown_) {
    beforeBusy_ = window()->focusWidget();
    beforeBusyList_ = nullptr;
    for (QWidget* at = beforeBusy_; at && !beforeBusyList_; at = at->parentWidget())
      beforeBusyList_ = qobject_cast<ResultsGroupList*>(at);
  }
  current_->setEnabled(!busy);
  newScan_->setEnabled(!busy);
  if (busy) setCursor(Qt::BusyCursor);
  else unsetCursor();
  if (!busy && busyShown_) giveBackKeyboard();
  busyShown_ = busy;
}

void MainView::giveBackKeyboard() {
  // Taking input away took the keyboard too: it goes back to the control that had it. When that
  // one is gone (a bar no longer due, a row), to the list's last control in view, near it and
  // without scrolling the user's place away; else (a new screen) to the first control on screen.
  // A control, not a scrolling area, which a screen reader would read as nothing.
  const auto usable = [](const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) && !qobject_cast<const QAbstractScrollArea*>(widget);
  };
  if (QWidget* has = window()->focusWidget();
      has && has->isVisible() && has->isEnabled() && !qobject_cast<const QAbstractScrollArea*>(has))
    return;
  if (usable(beforeBusy_) && isAncestorOf(beforeBusy_)) {
    beforeBusy_->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (beforeBusyList_ && beforeBusyList_->isVisible() && isAncestorOf(beforeBusyList_) &&
      beforeBusyList_->enterInView(false))
    return;
  for (QWidget* stop : FocusOrder::stops(window()))
    if (current_->isAncestorOf(stop) && FocusOrder::enter(stop, true, Qt::OtherFocusReason)) return;
}

void MainView::setDropTarget(bool value) {
  dropTarget_ = value;
  frame_->setGeometry(rect());
  frame_->setVisible(value);
  frame_->raise();
}

void MainView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  frame_->setGeometry(rect());
}

void MainView::dragEnterEvent(QDragEnterEvent* event) {
  if (!carriesFiles(event->mimeData())) return event->ignore();
  event->acceptProposedAction();
  setDropTarget(true);
}

void MainView::dragMoveEvent(QDragMoveEvent* event) {
  if (carriesFiles(event->mimeData())) event->acceptProposedAction();
}

void MainView::dragLeaveEvent(QDragLeaveEvent* event) {
  setDropTarget(false);
  QWidget::dragLeaveEvent(event);
}

void MainView::dropEvent(QDropEvent* event) {
  setDropTarget(false);
  // Accepted whatever it holds; each file's path is added on its own, and the model keeps a
  // path it already has only once. Items that are not local files are passed over in silence.
  event->acceptProposedAction();
  const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>{};
  for (const QUrl& url : urls) {
    if (!url.isLocalFile() || url.toLocalFile().isEmpty()) continue;
    model_.session().setFolders(
        {QFile::encodeName(QDir::cleanPath(url.toLocalFile())).toStdString()});
  }
}

}  // namespace zwil
