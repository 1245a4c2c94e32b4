/*
 * Reads the controller's note at construction and again on each history change, and is visible
 * only while the note has text. The controller is held by reference, so it must outlive the line.
 */
#include "ZwilBrumoApp/Views/DamagedJournalsLine.h"

#include "OstraUI/VelmFonts.h"
#include "ZwilBrumoApp/Model/CleanupController.h"
#include "ZwilBrumoApp/Views/ViewText.h"

namespace zwil {

DamagedJournalsLine::DamagedJournalsLine(const CleanupController& cleanup, QWidget* parent)
    : SecondaryLabel(QString(), ostra::velmFont(ostra::VelmTextStyle::callout), parent),
      cleanup_(cleanup) {
  setObjectName(QStringLiteral("damagedJournals"));
  setWordWrap(true);
  connect(&cleanup_, &CleanupController::historyChanged, this, &DamagedJournalsLine::refresh);
  refresh();
}

void DamagedJournalsLine::refresh() {
  const std::string note = cleanup_.damagedNote();
  setText(qs(note));
  // A hidden widget takes no room in a layout, so an empty note leaves no gap.
  setVisible(!note.empty());
}

}  // namespace zwil
