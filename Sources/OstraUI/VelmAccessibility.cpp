#include "OstraUI/VelmAccessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPicture>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

namespace ostra {

namespace {

// No part of the widget lies inside every widget holding it: scrolled out of its area. The
// control with the keyboard always counts as in view, and a widget of no size is left as it
// reads.
bool scrolledOutOfView(const QWidget* widget) {
  if (widget->isWindow() || !widget->isVisible() || widget->hasFocus()) return false;
  QRect part = widget->rect();
  if (part.isEmpty()) return false;
  for (const QWidget* at = widget; !at->isWindow() && at->parentWidget(); at = at->parentWidget()) {
    part = part.translated(at->pos()) & at->parentWidget()->rect();
    if (part.isEmpty()) return true;
  }
  return false;
}

// What is scrolled out of view is not showing to a screen reader, whatever it holds.
QAccessible::State placed(QAccessible::State state, const QWidget* widget) {
  if (!state.invisible && scrolledOutOfView(widget)) state.offscreen = true;
  return state;
}

// Where a control's text marks its mnemonic: the first single "&" ("&&" is a written "&").
qsizetype mnemonicAt(const QString& text) {
  for (qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size();
       at = text.indexOf(u'&', at + 2))
    if (text.at(at + 1) != u'&') return at;
  return -1;
}

QString withoutMnemonic(QString text) {
  if (const qsizetype at = mnemonicAt(text); at >= 0) text.remove(at, 1);
  return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString mnemonicKey(const QString& text) {
  const qsizetype at = mnemonicAt(text);
  if (at < 0) return {};
  return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + text.at(at + 1);
}

// A plain widget holding others, read as Qt reads it.
class HolderInterface : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  QAccessible::State state() const override { return placed(QAccessibleWidget::state(), widget()); }
};

// Push and tool buttons without a menu, and boxes, read as Qt reads them: the text without its
// mnemonic, the checked state, press or toggle. (A button with a menu, which this kit never makes,
// is left to Qt's own reading.)
class ButtonInterface : public QAccessibleWidget {
 public:
  explicit ButtonInterface(QAbstractButton* button) : QAccessibleWidget(button) {
    addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)")
                                               : QStringLiteral("clicked()"));
  }

  QAccessible::Role role() const override {
    if (button()->isCheckable())
      return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    return QAccessible::Button;
  }

  QString text(QAccessible::Text t) const override {
    QString text;
    if (t == QAccessible::Accelerator) {
      if (auto* push = qobject_cast<QPushButton*>(button()); push && push->isDefault())
        text = QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
      if (text.isEmpty()) text = mnemonicKey(button()->text());
    } else if (t == QAccessible::Name) {
      text = widget()->accessibleName();
      if (text.isEmpty()) text = withoutMnemonic(button()->text());
    }
    return text.isEmpty() ? QAccessibleWidget::text(t) : text;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    QAbstractButton* b = button();
    state.checkable = b->isCheckable();
    if (b->isChecked()) state.checked = true;
    if (auto* box = qobject_cast<QCheckBox*>(b); box && box->checkState() == Qt::PartiallyChecked)
      state.checkStateMixed = true;
    state.pressed = b->isDown();
    if (auto* push = qobject_cast<QPushButton*>(b)) state.defaultButton = push->isDefault();
    return placed(state, b);
  }

  QRect rect() const override {
    auto* box = qobject_cast<QCheckBox*>(button());
    if (!box) return QAccessibleWidget::rect();
    if (!box->isVisible()) return {};
    // A box is its indicator and text, not the whole width it is given.
    QStyleOptionButton option;
    (box->*&BoxOption::initStyleOption)(&option);
    return box->style()
        ->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box)
        .translated(box->mapToGlobal(QPoint(0, 0)));
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << (button()->isCheckable() ? toggleAction() : pressAction());
    return names << QAccessibleWidget::actionNames();
  }

  void doAction(const QString& name) override {
    if (!widget()->isEnabled()) return;
    if (name == pressAction()) press();
    else if (name == toggleAction()) button()->toggle();
    else QAccessibleWidget::doAction(name);
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction()) return {button()->shortcut().toString()};
    return {};
  }

 protected:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
  virtual void press() const { button()->animateClick(); }

 private:
  // The style option a box paints with, as it fills it.
  struct BoxOption : QCheckBox {
    using QCheckBox::initStyleOption;
  };
};

// Tool buttons without a menu, read as Qt reads them: raised under the pointer, a press clicks
// at once.
class ToolButtonInterface : public ButtonInterface {
 public:
  explicit ToolButtonInterface(QToolButton* button) : ButtonInterface(button) {}

  QAccessible::Role role() const override {
    return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::PushButton;
  }

  QAccessible::State state() const override {
    QAccessible::State state = ButtonInterface::state();
    if (static_cast<QToolButton*>(widget())->autoRaise()) state.hotTracked = true;
    return state;
  }

 protected:
  void press() const override { button()->click(); }
};

// Labels of text, read as Qt reads them: their text as plain text, the control they name. (A
// label showing a picture, which this kit never makes, is left to Qt's own reading.)
class LabelInterface : public QAccessibleWidget {
 public:
  explicit LabelInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    QString text;
    if (t == QAccessible::Name) {
      text = widget()->accessibleName();
      if (text.isEmpty()) {
        text = label()->text();
        if (label()->textFormat() == Qt::RichText ||
            (label()->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
          QTextDocument document;
          document.setHtml(text);
          text = document.toPlainText();
        }
        if (label()->buddy()) text = withoutMnemonic(text);
      }
    }
    return text.isEmpty() ? QAccessibleWidget::text(t) : text;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return placed(state, widget());
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto relations = QAccessibleWidget::relations(match);
    if (match & QAccessible::Labelled)
      if (QAccessibleInterface* named = QAccessible::queryAccessibleInterface(label()->buddy()))
        relations.append({named, QAccessible::Labelled});
    return relations;
  }

 private:
  QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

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
    s = placed(s, widget());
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
  // Qt's own controls are read as Qt reads them, and also not showing while scrolled out of
  // view. Asked by the name of each class up from the widget's own, the factory answers for
  // the classes Qt answers for, so a class Qt reads in its own way keeps its reading; so do a
  // radio button, a button with a menu and a label showing a picture (none of this kit's).
  if (auto* tool = qobject_cast<QToolButton*>(widget); tool && tool->menu()) return nullptr;
  if (auto* push = qobject_cast<QPushButton*>(widget); push && push->menu()) return nullptr;
  if (auto* label = qobject_cast<QLabel*>(widget);
      label && (!label->pixmap().isNull() || !label->picture().isNull() || label->movie()))
    return nullptr;
  if (className == QLatin1String("QToolButton"))
    return new ToolButtonInterface(static_cast<QToolButton*>(widget));
  if (className == QLatin1String("QPushButton") || className == QLatin1String("QCheckBox") ||
      className == QLatin1String("QAbstractButton"))
    return new ButtonInterface(static_cast<QAbstractButton*>(widget));
  if (className == QLatin1String("QLabel")) return new LabelInterface(static_cast<QLabel*>(widget));
  if (className == QLatin1String("QWidget")) {
    // A plain widget shown as a window (a settings window) is a window to a screen reader, not
    // the filler Qt reads it as.
    if (widget->isWindow() && widget->windowType() == Qt::Window)
      return new QAccessibleWidget(widget, QAccessible::Window);
    return new HolderInterface(widget);
  }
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
