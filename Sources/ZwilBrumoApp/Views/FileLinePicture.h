#pragma once
// The 36-point picture of a file line: the thumbnail when one has arrived, else the file type's
// icon, filling the square and clipped to rounded corners. Decoration. GUI thread.

#include <QIcon>
#include <QImage>
#include <QWidget>

#include "OstraUI/VelmAccessibility.h"

namespace zwil {

class FileLinePicture : public QWidget, public ostra::VelmAccessibleElement {
  Q_OBJECT

 public:
  FileLinePicture(QIcon icon, int side, QWidget* parent = nullptr);

  void setThumbnail(const QImage& image);
  bool hasThumbnail() const { return !thumbnail_.isNull(); }

  QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }
  QString accessibleLabel() const override { return {}; }
  bool accessibleHidden() const override { return true; }

  static constexpr double kCornerRadius = 4;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QIcon icon_;
  QPixmap thumbnail_;
};

}  // namespace zwil
