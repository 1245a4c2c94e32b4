#pragma once
// What a scan did not look at, under its results: folders it could not read (with a button that
// shows the first of them in the file manager, where its permissions are changed), code project
// folders skipped on purpose, and cloud files not on this computer. Each note only when it has
// something to say; with none the widget stays hidden. GUI thread.

#include <QWidget>

#include "ZwilCore/Engine/WalkStats.h"

class QPushButton;

namespace ostra {
class VelmLabel;
}

namespace zwil {

class SkippedNotes : public QWidget {
  Q_OBJECT

 public:
  explicit SkippedNotes(const WalkStats& stats, QWidget* parent = nullptr);

  QWidget* unreadableNote() const { return unreadable_; }  // null when absent
  QPushButton* unreadableButton() const { return button_; }
  QWidget* projectsNote() const { return projects_; }
  QWidget* cloudNote() const { return cloud_; }

  // The first ten of `paths`, one a line.
  static QString firstTen(const std::vector<std::string>& paths);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshLook();

  QWidget* unreadable_ = nullptr;
  QPushButton* button_ = nullptr;
  QWidget* projects_ = nullptr;
  QWidget* cloud_ = nullptr;
};

}  // namespace zwil
