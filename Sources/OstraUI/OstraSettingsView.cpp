#include "OstraUI/OstraSettingsView.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "OstraCore/OstraL.h"
#include "OstraUI/AboutView.h"
#include "OstraUI/ConnectAIView.h"
#include "OstraUI/OstraForm.h"
#include "OstraUI/VelmSymbols.h"

namespace ostra {

namespace {
QString tr2(std::string_view english, std::string_view vietnamese) {
  return QString::fromStdString(ostraL(english, vietnamese));
}
}  // namespace

OstraSettingsView::OstraSettingsView(OstraAppInfo info, UpdaterModel& updater, QWidget* general,
                                     QWidget* parent)
    : QWidget(parent), tabs_(new QTabWidget(this)) {
  setWindowTitle(tr2("Settings", "Cài đặt"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
  setFixedSize(kWidth, kHeight);
  tabs_->setStyleSheet(QStringLiteral("QTabWidget::tab-bar { alignment: center; }"));
  const QColor symbolColor = palette().color(QPalette::WindowText);
  // An empty General page would only be a blank tab: it is listed only with content.
  if (general)
    tabs_->addTab(general, VelmSymbols::icon("gearshape", symbolColor), ostraButtonText(tr2("General", "Chung")));
  ai_ = new ConnectAIView(info, ConnectAIView::runningAppFolder());
  tabs_->addTab(ai_, VelmSymbols::icon("sparkles", symbolColor), ostraButtonText(tr2("AI", "AI")));
  about_ = new AboutView(std::move(info), updater);
  tabs_->addTab(about_, VelmSymbols::icon("info.circle", symbolColor), ostraButtonText(tr2("About", "Giới thiệu")));
  tabs_->setCurrentIndex(0);
}

void OstraSettingsView::present() {
  show();
  raise();
  activateWindow();
}

}  // namespace ostra
