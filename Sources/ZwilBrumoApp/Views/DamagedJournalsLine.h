#pragma once
// One line under the screen's content while the data folder holds cleanup journals too damaged
// to read: the model's note naming them and what the user can do. Hidden while there are none;
// follows the history. Main thread.

#include "ZwilBrumoApp/Views/SecondaryLabel.h"

namespace zwil {

class BrumoModel;

class DamagedJournalsLine : public SecondaryLabel {
  Q_OBJECT

 public:
  explicit DamagedJournalsLine(const BrumoModel& model, QWidget* parent = nullptr);

 private:
  void refresh();

  const BrumoModel& model_;
};

}  // namespace zwil
