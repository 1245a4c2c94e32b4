#pragma once
// What a scan did not look at, under its results: folders it did not check, one note for each
// reason met (could not be read, removed during the scan, a name that is not UTF-8), each naming
// its first folders whole, with a button on the first note that shows the first such folder (or,
// when it is gone, the nearest folder above it, which the model finds off the GUI thread) in the
// file manager, where its permissions are changed; code project folders skipped on purpose; and
// cloud files not on this computer. Each note only when it has something to say; with none the
// widget stays hidden. GUI thread.

#include <string>
#include <vector>

#include <QWidget>

#include "ZwilBrumoApp/Model/FolderReveal.h"
#include "ZwilCore/Engine/WalkStats.h"

class QPushButton;

namespace zwil {

class SkippedNotes : public QWidget {
  Q_OBJECT

 public:
  explicit SkippedNotes(const WalkStats& stats, QWidget* parent = nullptr);

  // The note on the folders not checked for `reason`; null when there are none.
  QWidget* uncheckedNote(UncheckedFolder::Reason reason) const {
    return unchecked_[static_cast<int>(reason)];
  }
  QWidget* unreadableNote() const { return uncheckedNote(UncheckedFolder::Reason::unreadable); }
  QPushButton* unreadableButton() const { return button_; }  // on the first of those notes
  QWidget* projectsNote() const { return projects_; }
  QWidget* cloudNote() const { return cloud_; }

  // What the button asks to be shown: the first folder of the first note (empty without one).
  const std::string& firstFolder() const { return first_; }
  // Finds what the button shows, answering with the folder the file manager is then asked for.
  const FolderReveal& reveal() const { return reveal_; }

  // The first ten of `paths` as the window shows paths, one a line.
  static QString firstTen(const std::vector<std::string>& paths);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshLook();

  QWidget* unchecked_[UncheckedFolder::kReasons] = {};
  QWidget* folders_[UncheckedFolder::kReasons] =
      {};  // each note's first folders, in the secondary colour
  QPushButton* button_ = nullptr;
  std::string first_;
  FolderReveal reveal_;
  QWidget* projects_ = nullptr;
  QWidget* cloud_ = nullptr;
};

}  // namespace zwil
