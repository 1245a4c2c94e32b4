#pragma once
// A secondary text that wraps onto at most a given number of lines and cuts the rest off with an
// ellipsis at the end of the last line; the whole text stays its accessible name and tooltip.
// Main thread.

#include "ZwilBrumoApp/Views/SecondaryLabel.h"

namespace zwil {

class ClampedLabel : public SecondaryLabel {
  Q_OBJECT

 public:
  ClampedLabel(const QFont& font, int maxLines, QWidget* parent = nullptr);

  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void clamp();

  int maxLines_;
  QString full_;
};

}  // namespace zwil
