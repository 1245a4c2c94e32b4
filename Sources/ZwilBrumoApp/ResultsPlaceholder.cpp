/*
 * Reads the model's result once, at construction, and shows its group count as centred text, 0
 * without a result.
 */
#include "ZwilBrumoApp/ResultsPlaceholder.h"

#include "ZwilBrumoApp/BrumoModel.h"

namespace zwil {

ResultsView::ResultsView(BrumoModel& model, QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("resultsView"));
  setAlignment(Qt::AlignCenter);
  setText(QString::number(model.result() ? model.result()->groups.size() : 0));
}

}  // namespace zwil
