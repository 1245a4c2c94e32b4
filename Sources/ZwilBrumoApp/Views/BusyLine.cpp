/*
 * Puts a spinner and a wrapping label in one row; the text comes in at construction, and the
 * spinner starts and stops itself as it is shown and hidden.
 */
#include "ZwilBrumoApp/Views/BusyLine.h"

#include <QHBoxLayout>

#include "OstraUI/VelmFonts.h"
#include "OstraUI/VelmLabel.h"
#include "ZwilBrumoApp/Views/BusySpinner.h"

namespace zwil {

BusyLine::BusyLine(const QString& text, QWidget* parent)
    : QWidget(parent),
      spinner_(new BusySpinner(16, this)),
      text_(new ostra::VelmLabel(text, ostra::velmFont(ostra::VelmTextStyle::body, QFont::DemiBold),
                                 this)) {
  setObjectName(QStringLiteral("busyLine"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(8);
  text_->setWordWrap(true);
  row->addWidget(spinner_, 0, Qt::AlignVCenter);
  // Stretch 1 against the spinner's 0 gives the label the remaining width to wrap in.
  row->addWidget(text_, 1);
}

}  // namespace zwil
