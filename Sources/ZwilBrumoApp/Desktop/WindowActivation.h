#pragma once
// Brings the window forward with the keyboard focus when a second start of the application hands
// over to it. The second start passes on the desktop's activation token: an xdg-activation token
// on Wayland (XDG_ACTIVATION_TOKEN), a startup-notification id on X11 (DESKTOP_STARTUP_ID), whose
// "_TIME<n>" ending is the X server time of the user's click, so the window manager's
// focus-stealing rules see the request as the user's own; the launch feedback begun for that id
// is ended there too. GUI thread only.

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace zwil {

// The token this process was started with. Read it before the QApplication is made: Qt takes
// the startup id out of the environment.
QString startedWithToken();

// The X server time a startup-notification id ends with ("…_TIME<decimal>"), when it has one
// that fits in 32 bits and is not zero.
std::optional<uint32_t> startupTime(const QString& token);

// Restores a minimised window, raises it and asks for the focus, with the token when one is given.
void bringForward(QWidget* window, const QString& token);

// Brings `window` forward on each request of a second start.
class ActivationListener : public QObject {
  Q_OBJECT

 public:
  explicit ActivationListener(QWidget* window);

 public slots:
  void activate(const QString& token);

 private:
  QWidget* window_;
};

}  // namespace zwil
