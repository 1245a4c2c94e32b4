#pragma once
// A kit label in the secondary text colour of the window's appearance, kept in step when the
// appearance changes. Main thread.

#include "OstraUI/VelmLabel.h"

namespace zwil {

class SecondaryLabel : public ostra::VelmLabel {
  Q_OBJECT

 public:
  SecondaryLabel(const QString& text, const QFont& font, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshLook();
};

}  // namespace zwil
