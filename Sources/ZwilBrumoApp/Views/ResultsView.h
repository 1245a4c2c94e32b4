#pragma once
// The screen after a file scan, for the model's current result: the findings (summary, filter,
// the note on similar photos, the groups, the selection bar with the trash button) or, without
// duplicates, a message with a way back to the welcome screen; below either the status line,
// the notes on what the scan skipped, the photo-library card and the offer to undo the latest
// cleanup. Holds no state: everything follows the model, every button is a model operation.
// GUI thread.

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ostra {
class VelmBanner;
class VelmHero;
class VelmLabel;
class VelmPrimaryButton;
class VelmPrimaryPushButton;
}

namespace zwil {

class BrumoModel;
class BusyLine;
class ResultsFilter;
class ResultsGroupList;
class SkippedNotes;
class SummaryCard;
class ThumbnailLoader;

class ResultsView : public QWidget {
  Q_OBJECT

 public:
  // File lines show pictures from `thumbnails` (none when null), which must outlive the view.
  ResultsView(BrumoModel& model, ThumbnailLoader* thumbnails, QWidget* parent = nullptr);

  // Null when the current screen does not have them.
  ostra::VelmHero* emptyHero() const { return emptyHero_; }
  ostra::VelmPrimaryButton* scanOtherButton() const { return scanOther_; }
  SummaryCard* summaryCard() const { return summary_; }
  ResultsFilter* filter() const { return filter_; }
  ostra::VelmBanner* similarBanner() const { return similarBanner_; }
  ResultsGroupList* groupList() const { return list_; }
  ostra::VelmLabel* selectionText() const { return selectionText_; }
  ostra::VelmPrimaryPushButton* trashButton() const { return trashButton_; }
  ostra::VelmBanner* statusBanner() const { return statusBanner_; }
  // In the status banner's place while a cleanup or undo moves files.
  BusyLine* busyLine() const { return busyLine_; }
  SkippedNotes* skippedNotes() const { return skipped_; }
  QWidget* photosCard() const { return photosCard_; }
  QWidget* undoBar() const { return undoBar_; }
  QLabel* undoText() const { return undoText_; }
  QPushButton* undoButton() const { return undoButton_; }
  // The page the screen scrolls in when it has no group list and the window is too short.
  QScrollArea* page() const { return page_; }

  static constexpr int kSpacing = 12;
  static constexpr int kPadding = 16;
  // The least height the group list is given: a group's head and a file.
  static constexpr int kListGiveWay = 110;

 protected:
  // Tab and Shift+Tab go round the window in reading order (FocusOrder).
  bool focusNextPrevChild(bool next) override;

 private:
  void rebuild();
  void buildEmpty();
  void buildFindings();
  void refreshSelection();
  void refreshStatus();
  void refreshPhotos();
  void refreshUndo();

  BrumoModel& model_;
  ThumbnailLoader* thumbnails_;
  QScrollArea* page_;
  QWidget* pageContent_;
  QVBoxLayout* column_;
  QWidget* footer_;  // the skipped notes, the photo card and the last-cleanup bar
  QVBoxLayout* footerColumn_;
  QWidget* content_ = nullptr;  // the part that belongs to one result
  ostra::VelmHero* emptyHero_ = nullptr;
  ostra::VelmPrimaryButton* scanOther_ = nullptr;
  SummaryCard* summary_ = nullptr;
  ResultsFilter* filter_ = nullptr;
  ostra::VelmBanner* similarBanner_ = nullptr;
  ResultsGroupList* list_ = nullptr;
  ostra::VelmLabel* selectionText_ = nullptr;
  ostra::VelmPrimaryPushButton* trashButton_ = nullptr;
  QWidget* statusHolder_ = nullptr;
  QVBoxLayout* statusSlot_ = nullptr;
  ostra::VelmBanner* statusBanner_ = nullptr;
  BusyLine* busyLine_ = nullptr;
  SkippedNotes* skipped_ = nullptr;
  QWidget* photosCard_ = nullptr;
  QWidget* undoBar_ = nullptr;
  QLabel* undoText_ = nullptr;
  QPushButton* undoButton_ = nullptr;
};

}  // namespace zwil
