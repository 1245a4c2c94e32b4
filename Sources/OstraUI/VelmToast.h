#pragma once
// A transient message floating 18 points above the bottom centre of its host: a check mark and
// the text, white on a brand-filled capsule with a soft shadow. Setting a text shows it,
// announces it to assistive technology and clears it after 2.5 s unless another text replaced
// it meanwhile; setting the same text again changes nothing (no new announcement, no new
// 2.5 s). A text wider than its host wraps. It slides and fades in, slides and fades out
// easing out, or, with reduced motion, simply appears and goes.
// When it clears itself, or goes away while showing a text, it emits `cleared` so the owner
// sets its message to absent. Main thread.

#include <optional>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "OstraUI/VelmAccessibility.h"

class QAbstractAnimation;

namespace ostra {

class VelmToastCapsule;

class VelmToast : public QWidget, public VelmAccessibleElement {
  Q_OBJECT
  // How much of the toast shows while it fades, 0 to 1.
  Q_PROPERTY(double fade READ fade WRITE setFade)

 public:
  // Lays itself over `host`, which owns it.
  explicit VelmToast(QWidget* host);
  ~VelmToast() override;

  void setMessage(std::optional<QString> message);
  const std::optional<QString>& message() const { return message_; }
  // The capsule (for its look); hidden while there is no message.
  QWidget* capsule() const;
  // The running show or hide animation, if any.
  QAbstractAnimation* animation() const { return animation_; }
  double fade() const;
  void setFade(double fade);

  QAccessible::Role accessibleRole() const override { return QAccessible::Notification; }
  QString accessibleLabel() const override { return message_.value_or(QString()); }

  static constexpr int kDurationMs = 2500;
  static constexpr int kBottomSpace = 18;
  static constexpr int kExitMs = 350;

 signals:
  // The toast cleared the text it showed; the owner's message is now absent.
  void cleared();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void expire();
  void place();
  QPoint shownPosition() const;
  void animateIn();
  void animateOut();
  void stopAnimation();

  QWidget* host_;
  VelmToastCapsule* capsule_;
  std::optional<QString> message_;
  QTimer timer_;
  QAbstractAnimation* animation_ = nullptr;
};

}  // namespace ostra
