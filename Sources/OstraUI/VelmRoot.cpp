/*
 * Attaches a brand to a widget through a child object and finds it again by climbing the parents.
 * The marker writes the tint into the root's palette when created, when given another brand and
 * when the environment reports a change. velmBrand returns a reference into that marker, so it
 * must not be kept beyond the marked widget's life.
 */
#include "OstraUI/VelmRoot.h"

#include <QEvent>
#include <QWidget>

#include "OstraUI/VelmAppPalette.h"
#include "OstraUI/VelmAppearance.h"
#include "OstraUI/VelmEnvironment.h"

namespace ostra {

namespace {

// RootMarker declares no Q_OBJECT, so its type alone does not tell it from other child objects;
// the name does.
const char* const kMarkerName = "velmRootMarker";

// Holds the brand of one marked widget; a child of that widget, so it goes with it.
class RootMarker : public QObject {
 public:
  RootMarker(QWidget* root, VelmBrand brand) : QObject(root), root_(root), brand_(std::move(brand)) {
    setObjectName(kMarkerName);
    root->installEventFilter(this);
    connect(&VelmEnvironment::instance(), &VelmEnvironment::changed, this, &RootMarker::applyTint);
    applyTint();
  }

  const VelmBrand& brand() const { return brand_; }
  void setBrand(VelmBrand brand) {
    brand_ = std::move(brand);
    applyTint();
  }

 protected:
  // Only watches: returning false lets the event go on to the root.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == root_ && event->type() == QEvent::Show) VelmAppearance::applyOverride();
    return false;
  }

 private:
  void applyTint() {
    QPalette palette = root_->palette();
    velmApplyTint(palette, brand_, VelmEnvironment::instance().dark());
    root_->setPalette(palette);
  }

  QWidget* root_;
  VelmBrand brand_;
};

// A marker deeper down belongs to another widget, hence direct children only.
RootMarker* markerOf(const QWidget* widget) {
  return widget->findChild<RootMarker*>(kMarkerName, Qt::FindDirectChildrenOnly);
}

}  // namespace

void velmRoot(QWidget* root, const VelmBrand& brand) {
  // Reusing the marker keeps a single filter and connection per root.
  if (RootMarker* marker = markerOf(root)) marker->setBrand(brand);
  else new RootMarker(root, brand);
}

const VelmBrand& velmBrand(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (const RootMarker* marker = markerOf(w)) return marker->brand();
  return VelmBrands::velmora();
}

}  // namespace ostra
