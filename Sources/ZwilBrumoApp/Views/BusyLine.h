#pragma once
// What moves while a cleanup or undo runs: a turning spinner beside the model's status line
// ("Moving 40 files to the Trash…"), in place of the status banner. GUI thread.

#include <QWidget>

namespace ostra {
class VelmLabel;
}

namespace zwil {

class BusySpinner;

class BusyLine : public QWidget {
  Q_OBJECT

 public:
  explicit BusyLine(const QString& text, QWidget* parent = nullptr);

  ostra::VelmLabel* text() const { return text_; }
  BusySpinner* spinner() const { return spinner_; }

 private:
  BusySpinner* spinner_;
  ostra::VelmLabel* text_;
};

}  // namespace zwil
