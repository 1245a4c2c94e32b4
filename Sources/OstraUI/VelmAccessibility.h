#pragma once
// How kit widgets present themselves to assistive technology. A kit widget that is one element
// (a banner read as one sentence, a ring read as label plus percentage), or hidden decoration,
// implements VelmAccessibleElement; the kit's interface factory turns that into the widget's
// accessible interface. Main thread.

#include <QAccessible>
#include <QList>
#include <QObject>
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

// Installs the kit's interface factory once; every kit widget calls it when constructed. Besides
// kit elements it makes the interfaces of Qt's push and tool buttons, boxes, radio buttons,
// labels and plain holder widgets, read as Qt reads them. None of these, nor a kit element,
// reports showing while no part of it lies in view (scrolled out of its area), except the
// control with the keyboard.
void velmInstallAccessibility();

// Tells assistive technology that `widget`'s label, value, selection or presence changed (a
// state change is a change of the selected state). Qt passes it on
// only while a screen reader is attached; VelmAccessibleEvents sees it always.
void velmNotifyAccessibleChange(QWidget* widget, QAccessible::Event event);

// Drops an accessible interface made while `widget` was still being constructed (a base class
// that posts events from its constructor), so the next query builds the kit's own.
void velmRefreshAccessibleInterface(QWidget* widget);

// Every accessibility event the kit posts, whether or not a screen reader is attached: what
// the kit tells assistive technology, for logs and for tests. One per process; main thread.
class VelmAccessibleEvents : public QObject {
  Q_OBJECT

 public:
  static VelmAccessibleEvents& instance();

 signals:
  void posted(QWidget* widget, QAccessible::Event event, const QString& label);

 private:
  VelmAccessibleEvents();
};

}  // namespace ostra
