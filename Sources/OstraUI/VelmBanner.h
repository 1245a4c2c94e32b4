#pragma once
// A status block that stays in the layout while its owner shows it: the kind's symbol in the
// kind's colour, a semibold title, an optional secondary detail line, and an action button when
// a caption is given (its press emits `actionClicked`); on a rounded wash of the kind's colour
// with a border (stronger in high contrast). Read as one sentence: kind word, colon, title, full
// stop, detail. Shows its texts unchanged, except that a path that fits on a line is not broken
// across two. Main thread.

#include <optional>

#include <QWidget>

#include "OstraCore/VelmBrand.h"
#include "OstraUI/VelmAccessibility.h"

class QPushButton;

namespace ostra {

class VelmLabel;
class VelmSymbolView;

class VelmBanner : public QWidget, public VelmAccessibleElement {
  Q_OBJECT

 public:
  VelmBanner(VelmStatusKind kind, const QString& title,
             std::optional<QString> detail = std::nullopt,
             std::optional<QString> actionTitle = std::nullopt, QWidget* parent = nullptr);

  VelmStatusKind kind() const { return kind_; }
  VelmSymbolView* symbolView() const { return symbol_; }
  VelmLabel* titleLabel() const { return title_; }
  VelmLabel* detailLabel() const { return detail_; }      // null without a detail
  QPushButton* actionButton() const { return button_; }   // null without a caption

  // The word spoken for a kind, in the interface language.
  static QString kindWord(VelmStatusKind kind);

  QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
  QString accessibleLabel() const override;
  QList<QWidget*> accessibleChildren() const override;

  static constexpr double kCornerRadius = 10;
  static constexpr int kPadding = 12;
  static constexpr double kWashOpacity = 0.12;

 signals:
  void actionClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refreshLook();
  void fitTexts();

  VelmStatusKind kind_;
  QString titleText_;
  std::optional<QString> detailText_;
  VelmSymbolView* symbol_;
  VelmLabel* title_;
  VelmLabel* detail_ = nullptr;
  QPushButton* button_ = nullptr;
};

}  // namespace ostra
