#pragma once
// The kit's panel background: a rounded shape behind the content, opaque in the control
// background colour when reduced transparency is asked for, else a translucent stand-in for
// the platform's material. VelmSurface is a panel widget that paints it behind its children.
// Main thread.

#include <QWidget>

class QPainter;

namespace ostra {

struct VelmResolved;

void velmPaintSurface(QPainter& painter, const QRectF& shape, double cornerRadius,
                      const VelmResolved& resolved);

class VelmSurface : public QWidget {
  Q_OBJECT

 public:
  explicit VelmSurface(double cornerRadius, QWidget* parent = nullptr);
  double cornerRadius() const { return cornerRadius_; }

  // Opacity of the material stand-in over the window background.
  static constexpr double kMaterialOpacity = 0.8;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double cornerRadius_;
};

}  // namespace ostra
