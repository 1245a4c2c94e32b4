#pragma once
// Stands in the window for the results screen until that screen is built: the number of groups
// of the model's current result. Main thread.

#include <QLabel>

namespace zwil {

class BrumoModel;

class ResultsView : public QLabel {
  Q_OBJECT

 public:
  explicit ResultsView(BrumoModel& model, QWidget* parent = nullptr);
};

}  // namespace zwil
