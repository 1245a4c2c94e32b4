#pragma once
// The kit's call to action: a primary-style button, and below it, while a reason is given, the
// reason it cannot be pressed (the button is disabled whenever a reason is present, even an
// empty one). Main thread.

#include <functional>
#include <optional>
#include <string>

#include <QWidget>

namespace ostra {

class VelmLabel;
class VelmPrimaryPushButton;

class VelmPrimaryButton : public QWidget {
  Q_OBJECT

 public:
  VelmPrimaryButton(const QString& title, std::optional<std::string> systemImage,
                    std::optional<QString> disabledReason, bool fullWidth,
                    std::function<void()> action, QWidget* parent = nullptr);

  void setDisabledReason(std::optional<QString> reason);
  const std::optional<QString>& disabledReason() const { return reason_; }
  VelmPrimaryPushButton* button() const { return button_; }
  VelmLabel* reasonLabel() const { return reasonLabel_; }

  static constexpr int kSpacing = 6;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshLook();

  VelmPrimaryPushButton* button_;
  VelmLabel* reasonLabel_;
  std::optional<QString> reason_;
};

}  // namespace ostra
