#pragma once
// One line under the screen's content while the data folder holds cleanup journals too damaged
// to read: the cleanup history's note naming them and what the user can do. Hidden while there are
// none; follows the history. Main thread.

#include "ZwilBrumoApp/Views/SecondaryLabel.h"

namespace zwil {

class CleanupController;

class DamagedJournalsLine : public SecondaryLabel {
  Q_OBJECT

 public:
  explicit DamagedJournalsLine(const CleanupController& cleanup, QWidget* parent = nullptr);

 private:
  void refresh();

  const CleanupController& cleanup_;
};

}  // namespace zwil
