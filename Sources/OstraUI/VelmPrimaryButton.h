#pragma once
// The kit's call to action: a primary-style button that emits `clicked`, and below it, while a
// reason is given, the reason it cannot be pressed (the button is disabled whenever a reason is
// present, even an empty one). Main thread.

#include <optional>
#include <string>

#include <QWidget>

namespace ostra {

class VelmLabel;
class VelmPrimaryPushButton;

// What a call to action starts with besides its title.
struct VelmPrimaryButtonOptions {
  std::optional<std::string> systemImage = std::nullopt;  // a symbol shown before the title
  std::optional<QString> disabledReason = std::nullopt;   // as for setDisabledReason
  bool fullWidth = false;  // spans the width offered, else its own width, centred
};

class VelmPrimaryButton : public QWidget {
  Q_OBJECT

 public:
  explicit VelmPrimaryButton(const QString& title, VelmPrimaryButtonOptions options = {},
                             QWidget* parent = nullptr);

  void setDisabledReason(std::optional<QString> reason);
  const std::optional<QString>& disabledReason() const { return reason_; }
  VelmPrimaryPushButton* button() const { return button_; }
  VelmLabel* reasonLabel() const { return reasonLabel_; }

  static constexpr int kSpacing = 6;
  // The widest a disabled reason stays on one line before it wraps.
  static constexpr int kReasonLineWidth = 480;

 signals:
  void clicked();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshLook();

  VelmPrimaryPushButton* button_;
  VelmLabel* reasonLabel_;
  std::optional<QString> reason_;
};

}  // namespace ostra
