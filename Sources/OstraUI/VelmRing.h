#pragma once
// A circular progress gauge: a faint full track, an arc in the brand colours growing clockwise
// from the top (solid in high contrast, else a sweep from fillStart through fillEnd at the
// bottom back to fillStart), and any widget in the middle. Both strokes are centred on a circle
// `size` across, so the widget is `size` plus the line width square. Progress is limited to
// 0.001...1 when drawn, so even 0 leaves a dot-sized arc at the top; the accessible value is the
// unlimited percentage. Changes ease in and out over 0.4 s, or jump with reduced motion. Main
// thread.

#include <optional>

#include <QWidget>

#include "OstraUI/VelmAccessibility.h"

class QVariantAnimation;

namespace ostra {

class VelmRing : public QWidget, public VelmAccessibleElement {
  Q_OBJECT

 public:
  // Takes ownership of `center` (may be null).
  VelmRing(double progress, int size, double lineWidth, QWidget* center, QWidget* parent = nullptr);

  void setProgress(double progress);
  double progress() const { return progress_; }
  // The progress drawn now (differs from progress() while animating).
  double shownProgress() const { return shown_; }
  QVariantAnimation* animation() const { return animation_; }
  double lineWidth() const { return lineWidth_; }

  // progress × 100 rounded half away from zero; absent when not finite or beyond 64 bits.
  static std::optional<long long> percent(double progress);
  // The fraction of the circle the arc covers for a progress (0.001 for a progress that is no
  // number).
  static double arcEnd(double progress);

  QAccessible::Role accessibleRole() const override { return QAccessible::ProgressBar; }
  QString accessibleLabel() const override;
  QString accessibleValue() const override;

  static constexpr int kAnimationMs = 400;
  static constexpr double kTrackOpacity = 0.18;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double progress_;
  double shown_;
  double lineWidth_;
  QWidget* center_;
  QVariantAnimation* animation_;
};

}  // namespace ostra
