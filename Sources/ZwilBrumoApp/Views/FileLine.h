#pragma once
// One file of a duplicate group in the results: its tick box (the scan session's selection
// decides it), a small picture (the thumbnail once made, the type icon until then), whether it is
// kept or goes to the Trash, its name and folder, its size, and three actions: keep only this
// copy, open it, show it in its folder. Read as one element. The group must outlive the line. GUI
// thread.

#include <memory>

#include <QWidget>

#include "OstraUI/VelmAccessibility.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FileEntry.h"

class QCheckBox;
class QPushButton;
class QToolButton;

namespace ostra {
class VelmLabel;
class VelmSymbolView;
}

namespace zwil {

class ScanSession;
class FileLinePicture;
class FileLineText;
class ThumbnailLoader;
class ThumbnailTicket;

class FileLine : public QWidget, public ostra::VelmAccessibleElement {
  Q_OBJECT

 public:
  // Ticks through `scan`, whose selection it shows; asks `loader` (when given) for the thumbnail
  // of an image or a video at once.
  FileLine(ScanSession& scan, const FileEntry& file, const DupGroup& group, ThumbnailLoader* loader,
           QWidget* parent = nullptr);
  ~FileLine() override;

  // Shows what the scan session's selection says now.
  void refresh();

  const FileEntry& file() const { return file_; }
  bool ticked() const { return ticked_; }
  bool hasThumbnail() const;
  QCheckBox* tickBox() const { return tick_; }
  ostra::VelmLabel* stateLabel() const { return stateText_; }
  FileLineText* nameText() const { return name_; }
  FileLineText* folderText() const { return folder_; }
  ostra::VelmLabel* sizeLabel() const { return size_; }
  QPushButton* keepOnlyButton() const { return keepOnly_; }
  QToolButton* openButton() const { return open_; }
  QToolButton* revealButton() const { return reveal_; }

  // The parent folder of `path`, with the home folder written "~".
  static QString folderText(const std::string& path);

  QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
  QString accessibleLabel() const override;
  // The folder, as shown: two lines of one name in different folders read apart.
  QString accessibleDescription() const override;
  QList<QWidget*> accessibleChildren() const override;

  static constexpr int kHeight = 44;
  static constexpr int kPicture = 36;
  static constexpr int kStateWidth = 64;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshLook();

  ScanSession& scan_;
  FileEntry file_;
  const DupGroup& group_;
  bool ticked_ = false;
  bool showing_ = false;  // while the box is set to the session's selection
  std::shared_ptr<ThumbnailTicket> ticket_;
  QCheckBox* tick_;
  FileLinePicture* picture_;
  ostra::VelmSymbolView* stateSymbol_;
  ostra::VelmLabel* stateText_;
  FileLineText* name_;
  FileLineText* folder_;
  ostra::VelmLabel* size_;
  QPushButton* keepOnly_;
  QToolButton* open_;
  QToolButton* reveal_;
};

}  // namespace zwil
