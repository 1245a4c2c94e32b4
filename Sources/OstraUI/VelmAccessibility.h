#pragma once
// How kit widgets present themselves to assistive technology. A kit widget that is one element
// (a banner read as one sentence, a ring read as label plus percentage), or hidden decoration,
// implements VelmAccessibleElement; the kit's interface factory turns that into the widget's
// accessible interface. Main thread.

#include <QAccessible>
#include <QList>
#include <QString>

class QWidget;

namespace ostra {

class VelmAccessibleElement {
 public:
  virtual ~VelmAccessibleElement() = default;
  virtual QAccessible::Role accessibleRole() const = 0;
  virtual QString accessibleLabel() const = 0;
  virtual QString accessibleValue() const { return {}; }
  virtual QString accessibleDescription() const { return {}; }
  // Carries the selected state (a chosen card).
  virtual bool accessibleSelected() const { return false; }
  // Children that stay reachable inside the element (buttons, links); the rest are combined
  // into the label.
  virtual QList<QWidget*> accessibleChildren() const { return {}; }
  // Decoration: present for layout, absent for a screen reader.
  virtual bool accessibleHidden() const { return false; }
};

// A button element also offers the press action, which clicks the widget when it is a
// QAbstractButton.

// Installs the kit's interface factory once; every kit widget calls it when constructed.
void velmInstallAccessibility();

// Tells assistive technology that `widget`'s label, value or presence changed.
void velmNotifyAccessibleChange(QWidget* widget, QAccessible::Event event);

}  // namespace ostra
