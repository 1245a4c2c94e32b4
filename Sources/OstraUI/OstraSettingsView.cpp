#include "OstraUI/OstraSettingsView.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "OstraCore/OstraL.h"
#include "OstraUI/AboutView.h"
#include "OstraUI/ConnectAIView.h"
#include "OstraUI/OstraForm.h"
#include "OstraUI/VelmSymbols.h"

namespace ostra {

OstraSettingsView::OstraSettingsView(OstraAppInfo info, UpdaterModel& updater, QWidget* general,
                                     QWidget* parent)
    : QWidget(parent), tabs_(new QTabWidget(this)) {
  setWindowTitle(ostraText("Settings", "Cài đặt"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
  setFixedSize(kWidth, kHeight);
  tabs_->setStyleSheet(QStringLiteral("QTabWidget::tab-bar { alignment: center; }"));
  const QColor symbolColor = palette().color(QPalette::WindowText);
  // An empty General page would only be a blank tab: it is listed only with content.
  if (general)
    tabs_->addTab(general, VelmSymbols::icon("gearshape", symbolColor), ostraButtonText(ostraText("General", "Chung")));
  ai_ = new ConnectAIView(info, ConnectAIView::runningAppFolder());
  tabs_->addTab(ai_, VelmSymbols::icon("sparkles", symbolColor), ostraButtonText(ostraText("AI", "AI")));
  about_ = new AboutView(std::move(info), updater);
  tabs_->addTab(about_, VelmSymbols::icon("info.circle", symbolColor), ostraButtonText(ostraText("About", "Giới thiệu")));
  tabs_->setCurrentIndex(0);
  // A window of settings closes from the keyboard as the desktop's others do: Escape, Ctrl+W and
  // whatever else the desktop binds to Close.
  QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
  for (const QKeySequence& more :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
    if (!keys.contains(more)) keys.append(more);
  auto* closing = new QShortcut(this);
  closing->setKeys(keys);
  closing->setContext(Qt::WindowShortcut);
  connect(closing, &QShortcut::activated, this, &QWidget::close);
}

void OstraSettingsView::present() {
  show();
  raise();
  activateWindow();
}

}  // namespace ostra
