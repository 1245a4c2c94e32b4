#pragma once
// A push button in the kit's primary style: semibold white label on the brand fill (solid with
// a border in high contrast), 20 points of space at the sides and 9 above and below, at least
// 34 high, as wide as its label or, with full width, as wide as offered; a pale secondary fill
// when disabled (also inside a disabled container); dimmed to 0.85 while pressed; the whole
// rounded shape takes the press; with the keyboard focus, the kit's focus ring runs along the
// edge and the fill is drawn inside it. Taken by Tab, not by a click. Applications use it wherever
// a button wants the primary look. Main thread.

#include <optional>
#include <string>

#include <QPushButton>

namespace ostra {

class VelmPrimaryPushButton : public QPushButton {
  Q_OBJECT

 public:
  explicit VelmPrimaryPushButton(const QString& title, QWidget* parent = nullptr);

  void setSymbol(std::optional<std::string> symbol);
  const std::optional<std::string>& symbol() const { return symbol_; }
  void setFullWidth(bool fullWidth);
  bool fullWidth() const { return fullWidth_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kHorizontalPadding = 20;
  static constexpr int kVerticalPadding = 9;
  static constexpr int kMinimumHeight = 34;
  static constexpr double kCornerRadius = 10;
  static constexpr double kPressedOpacity = 0.85;
  static constexpr double kDisabledFillOpacity = 0.18;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  QSize labelSize() const;

  std::optional<std::string> symbol_;
  bool fullWidth_ = false;
};

}  // namespace ostra
