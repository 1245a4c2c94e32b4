#include "ZwilBrumoApp/Views/DamagedJournalsLine.h"

#include "OstraUI/VelmFonts.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

DamagedJournalsLine::DamagedJournalsLine(const BrumoModel& model, QWidget* parent)
    : SecondaryLabel(QString(), ostra::velmFont(ostra::VelmTextStyle::callout), parent),
      model_(model) {
  setObjectName(QStringLiteral("damagedJournals"));
  setWordWrap(true);
  connect(&model_, &BrumoModel::historyChanged, this, &DamagedJournalsLine::refresh);
  refresh();
}

void DamagedJournalsLine::refresh() {
  const std::string note = model_.damagedJournalsNote();
  setText(qs(note));
  setVisible(!note.empty());
}

}  // namespace zwil
