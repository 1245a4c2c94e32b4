#pragma once
// The kit's panel background: a rounded shape behind the content, opaque in the control
// background colour when reduced transparency is asked for, else a translucent stand-in for
// the platform's material. VelmSurface is a panel widget that paints it behind its children,
// outlined where contrast is raised.
// Main thread.

#include <QWidget>

class QPainter;

namespace ostra {

struct VelmResolved;

// The surface and, where contrast is raised, a 1-point outline inside its edge in the secondary
// colour: there the surface is all but the window's own colour, and a panel must not melt into
// it.
void velmPaintSurface(QPainter& painter, const QRectF& shape, double cornerRadius,
                      const VelmResolved& resolved);
// The surface alone, for a shape that draws a border of its own (a card).
void velmFillSurface(QPainter& painter, const QRectF& shape, double cornerRadius,
                     const VelmResolved& resolved);

class VelmSurface : public QWidget {
  Q_OBJECT

 public:
  explicit VelmSurface(double cornerRadius, QWidget* parent = nullptr);
  double cornerRadius() const { return cornerRadius_; }

  // Opacity of the material stand-in over the window background.
  static constexpr double kMaterialOpacity = 0.8;
  // Opacity of a panel's outline where contrast is raised (as a card's border there).
  static constexpr double kOutlineOpacity = 0.7;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double cornerRadius_;
};

}  // namespace ostra
