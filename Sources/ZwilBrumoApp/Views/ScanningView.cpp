#include "ZwilBrumoApp/Views/ScanningView.h"

#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmLabel.h"
#include "ZwilBrumoApp/Model/ScanSession.h"
#include "ZwilBrumoApp/Views/BusySpinner.h"
#include "ZwilBrumoApp/Views/ClampedLabel.h"
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

ScanningView::ScanningView(ScanSession& scan, QWidget* parent) : QWidget(parent), scan_(scan) {
  setObjectName(QStringLiteral("scanningView"));
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(kSpacing);
  layout->addStretch(1);
  layout->addWidget(new BusySpinner(32, this), 0, Qt::AlignHCenter);
  auto* heading = new ostra::VelmLabel(textL("Looking for duplicates…", "Đang tìm file trùng…"),
                                       ostra::velmFont(ostra::VelmTextStyle::title3, QFont::DemiBold), this);
  heading->setAlignment(Qt::AlignHCenter);
  heading->setWordWrap(true);
  layout->addWidget(heading);
  status_ = new ClampedLabel(ostra::velmFont(ostra::VelmTextStyle::callout), kStatusLines, this);
  status_->setObjectName(QStringLiteral("scanStatus"));
  status_->setMaximumWidth(kStatusWidth);
  layout->addWidget(status_, 0, Qt::AlignHCenter);
  stop_ = new QPushButton(textL("Stop", "Dừng"), this);
  stop_->setObjectName(QStringLiteral("stop"));
  // Only the running scan's flag: each scan gets a new one.
  connect(stop_, &QPushButton::clicked, this, [this] { scan_.stopFlag()->stop(); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, stop_, &QPushButton::click);
  layout->addWidget(stop_, 0, Qt::AlignHCenter);
  layout->addStretch(1);

  const auto refresh = [this] { status_->setFullText(qs(scan_.status())); };
  connect(&scan_, &ScanSession::statusChanged, this, refresh);
  refresh();
}

}  // namespace zwil
