#pragma once
// The card about the photo library (the Pictures folder): what the photo work does or last did,
// the way to the application's photo access dialog while access is missing, and, for a shown
// photo scan with groups, the two photo operations: collecting the extras in an album, and
// moving the identical extras to the Trash after ZwilBrumo's own confirmation. It only reads the
// photo controller's fields and calls its photoAction; it follows every change of them.
// Main thread.

#include <QWidget>

class QPushButton;

namespace ostra {
class VelmLabel;
class VelmPrimaryPushButton;
}

namespace zwil {

class PhotoController;
class BusySpinner;

class PhotosCard : public QWidget {
  Q_OBJECT

 public:
  explicit PhotosCard(PhotoController& photos, QWidget* parent = nullptr);

  // Whether a screen shows the card: while photo work runs, a photo scan is shown, or the photo
  // line tells of the last photo work (a failure leaves no scan, and its reason must be seen).
  static bool due(const PhotoController& photos);

  BusySpinner* spinner() const { return spinner_; }
  ostra::VelmLabel* statusLabel() const { return status_; }
  QPushButton* accessButton() const { return access_; }
  ostra::VelmPrimaryPushButton* albumButton() const { return album_; }
  QPushButton* deleteButton() const { return delete_; }

  static constexpr int kSpacing = 10;
  static constexpr int kPadding = 16;
  static constexpr double kCornerRadius = 14;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  PhotoController& photos_;
  BusySpinner* spinner_;
  ostra::VelmLabel* status_;
  QPushButton* access_;
  QWidget* actions_;
  ostra::VelmPrimaryPushButton* album_;
  QPushButton* delete_;
};

}  // namespace zwil
