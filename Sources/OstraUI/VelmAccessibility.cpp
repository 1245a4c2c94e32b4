#include "OstraUI/VelmAccessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

namespace ostra {

namespace {

class ElementInterface : public QAccessibleWidget {
 public:
  ElementInterface(QWidget* widget, VelmAccessibleElement* element)
      : QAccessibleWidget(widget, element->accessibleRole()), element_(element) {}

  QAccessible::Role role() const override {
    return element_->accessibleHidden() ? QAccessible::NoRole : element_->accessibleRole();
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (element_->accessibleHidden()) s.invisible = true;
    // Made but scrolled out of its area (a list's rows made ahead): not showing to a reader.
    if (!s.invisible && widget()->isVisible() && widget()->visibleRegion().isEmpty())
      s.offscreen = true;
    if (element_->accessibleSelected()) {
      s.selectable = true;
      s.selected = true;
    }
    return s;
  }

  QString text(QAccessible::Text t) const override {
    if (element_->accessibleHidden()) return {};
    switch (t) {
      case QAccessible::Name: return element_->accessibleLabel();
      case QAccessible::Value: return element_->accessibleValue();
      case QAccessible::Description: return element_->accessibleDescription();
      default: return QAccessibleWidget::text(t);
    }
  }

  QStringList actionNames() const override {
    if (isButton()) return {pressAction()};
    return QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (isButton() && name == pressAction()) {
      static_cast<QAbstractButton*>(widget())->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

  int childCount() const override { return static_cast<int>(visibleChildren().size()); }

  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> children = visibleChildren();
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    return static_cast<int>(visibleChildren().indexOf(qobject_cast<QWidget*>(child->object())));
  }

 private:
  QList<QWidget*> visibleChildren() const {
    if (element_->accessibleHidden()) return {};
    QList<QWidget*> result;
    for (QWidget* w : element_->accessibleChildren())
      if (w && !w->isHidden()) result.append(w);
    return result;
  }

  bool isButton() const {
    return role() == QAccessible::Button && qobject_cast<QAbstractButton*>(widget()) &&
           widget()->isEnabled();
  }

  VelmAccessibleElement* element_;
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (auto* element = dynamic_cast<VelmAccessibleElement*>(object))
    return new ElementInterface(widget, element);
  // A plain widget shown as a window (a settings window) is a window to a screen reader, not
  // the filler Qt reads it as.
  if (className == QLatin1String("QWidget") && widget->isWindow() &&
      widget->windowType() == Qt::Window)
    return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

}  // namespace

void velmInstallAccessibility() {
  static const bool kInstalled = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)kInstalled;
}

void velmNotifyAccessibleChange(QWidget* widget, QAccessible::Event event) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  // State and value changes have event types of their own.
  if (event == QAccessible::StateChanged) {
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent e(widget, changed);
    QAccessible::updateAccessibility(&e);
  } else if (event == QAccessible::ValueChanged) {
    QAccessibleValueChangeEvent e(widget, iface ? iface->text(QAccessible::Value) : QString());
    QAccessible::updateAccessibility(&e);
  } else {
    QAccessibleEvent e(widget, event);
    QAccessible::updateAccessibility(&e);
  }
  emit VelmAccessibleEvents::instance().posted(widget, event, iface ? iface->text(QAccessible::Name) : QString());
}

void velmRefreshAccessibleInterface(QWidget* widget) {
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

VelmAccessibleEvents& VelmAccessibleEvents::instance() {
  static VelmAccessibleEvents* events = new VelmAccessibleEvents();
  return *events;
}

VelmAccessibleEvents::VelmAccessibleEvents() : QObject(qApp) {}

}  // namespace ostra
