#pragma once
// The window's screen when no scan runs and no result is shown: where to look (three quick
// folder cards, the photo library card, further folders), the options, Scan, the photos card
// while there is photo work to show, the status line as a warning, three assurances and a note.
// Coming on screen, it has the model choose its default folder (Downloads, with nothing chosen).
// A quick folder that does not exist gets no card; the model counts the cards' folders again on a
// worker whenever the screen comes on display, the window becomes active or a cleanup or undo
// moves files, and the cards follow when the count arrives. Every change goes through the model;
// the view follows the model's signals. Main thread.

#include <string>
#include <vector>

#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ostra {
class VelmBanner;
class VelmCard;
class VelmPrimaryButton;
class VelmSurface;
}

namespace zwil {

class BrumoModel;
class BusyLine;
class PhotosCard;

class WelcomeView : public QWidget {
  Q_OBJECT

 public:
  explicit WelcomeView(BrumoModel& model, QWidget* parent = nullptr);

  // The three folder cards, then the photo library card.
  const std::vector<ostra::VelmCard*>& cards() const { return cards_; }
  // One row per chosen folder that has no card, in the model's order.
  QList<QWidget*> extraRows() const;
  QPushButton* otherFolderLink() const { return otherFolder_; }
  QPushButton* optionsLink() const { return optionsLink_; }
  ostra::VelmSurface* optionsPanel() const { return options_; }
  bool optionsShown() const { return showOptions_; }
  QCheckBox* similarToggle() const { return similar_; }
  QLineEdit* minSizeField() const { return minSize_; }
  QLineEdit* yearField() const { return year_; }
  ostra::VelmPrimaryButton* scanButton() const { return scan_; }
  PhotosCard* photosCard() const { return photosCard_; }
  ostra::VelmBanner* statusBanner() const { return banner_; }
  BusyLine* busyLine() const { return busyLine_; }
  QScrollArea* scrollArea() const { return scroll_; }

  // The path as shown: a leading home folder written "~".
  static QString shownPath(const std::string& folder);

  static constexpr int kColumnWidth = 560;
  static constexpr int kNoteWidth = 520;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Tab and Shift+Tab go round the window in reading order (FocusOrder).
  bool focusNextPrevChild(bool next) override;

 private:
  // The screen's parts, each added to column_ below the last.
  void addCards(QWidget* content);
  void addLinks(QWidget* content);
  void addOptions(QWidget* content);
  void addScanButton(QWidget* content);
  void addStatusRows(QWidget* content);
  void addAssurances(QWidget* content);
  // Offers a card for each quick folder the model last found, with its count.
  void refreshCards();
  void refreshFolders();
  void refreshScanButton();
  void refreshPhotos();
  void refreshStatus();
  void refreshMinSize();

  BrumoModel& model_;
  std::vector<std::string> cardFolders_;
  std::vector<ostra::VelmCard*> cards_;
  QScrollArea* scroll_;
  QVBoxLayout* column_;
  QGridLayout* grid_;
  QWidget* extras_;
  QPushButton* otherFolder_;
  QPushButton* optionsLink_;
  ostra::VelmSurface* options_;
  QCheckBox* similar_;
  QLineEdit* minSize_;
  QLineEdit* year_;
  ostra::VelmPrimaryButton* scan_;
  PhotosCard* photosCard_;
  QWidget* bannerSlot_;
  ostra::VelmBanner* banner_ = nullptr;
  BusyLine* busyLine_ = nullptr;
  bool showOptions_ = false;
};

}  // namespace zwil
