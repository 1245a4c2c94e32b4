#pragma once
// A selectable card: a symbol, a title and an optional subtitle on the kit surface, laid out
// across or stacked. Selected, it shows a tinted wash, a 2.5-point border in the brand tint and
// a filled check mark; unselected, a hairline border and an empty circle (both stronger in high
// contrast). With the keyboard focus, the kit's focus ring runs along its edge and the card is
// drawn inside it. A card starts unselected and keeps no state of its own: a press anywhere in the
// rounded shape emits `clicked`, and the caller decides whether to call `setSelected`. Main
// thread.

#include <optional>
#include <string>

#include <QAbstractButton>

#include "OstraUI/VelmAccessibility.h"

namespace ostra {

class VelmLabel;
class VelmSymbolView;

// Symbol beside the texts, or symbol above centred texts.
enum class VelmCardLayout { across, stacked };

class VelmCard : public QAbstractButton, public VelmAccessibleElement {
  Q_OBJECT

 public:
  VelmCard(const QString& title, std::optional<QString> subtitle, std::string systemImage,
           VelmCardLayout cardLayout, QWidget* parent = nullptr);

  void setSelected(bool selected);
  // Replaces the subtitle of a card made with one; a card made without keeps none.
  void setSubtitle(const QString& subtitle);
  bool selected() const { return selected_; }
  VelmLabel* titleLabel() const { return title_; }
  VelmLabel* subtitleLabel() const { return subtitle_; }
  VelmSymbolView* symbolView() const { return symbol_; }
  // The corner mark's box (top trailing, 8 from the edges).
  QRectF markRect() const;

  QSize sizeHint() const override;

  QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
  QString accessibleLabel() const override;
  QString accessibleDescription() const override;
  bool accessibleSelected() const override { return selected_; }

  static constexpr double kCornerRadius = 12;
  static constexpr int kPadding = 14;
  static constexpr double kSelectedBorder = 2.5;
  static constexpr double kWashOpacity = 0.12;
  static constexpr int kTrailingSpace = 28;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  void refreshLook();
  void fitSubtitle();

  bool selected_ = false;
  std::optional<QString> subtitleText_;
  VelmSymbolView* symbol_;
  VelmLabel* title_;
  VelmLabel* subtitle_ = nullptr;
};

}  // namespace ostra
