#pragma once
// The folder the welcome screen starts from. Brought on display with nothing chosen (no folder,
// not the photo library), the screen gets the first quick folder (Downloads) when it is a folder.
// The choice waits for what it rests on: the quick folders read since the screen came on display,
// and the folders restored at start (the saved ones, else those of the latest scan). A choice
// the user makes meanwhile is the user's, even one that leaves nothing chosen: nothing is chosen
// over it. Lives on the GUI thread.

#include <QObject>

namespace zwil {

class PhotoController;
class QuickFolders;
class Session;

class DefaultFolder : public QObject {
  Q_OBJECT

 public:
  // Everything given must outlive this piece.
  DefaultFolder(Session& session, QuickFolders& quick, const PhotoController& photos,
                QObject* parent = nullptr);

  // No folder is chosen and the photo library is not included: a scan would have nothing to do.
  bool nothingChosen() const;
  // The welcome screen came on display: the quick folders are read again, and once they (and the
  // latest scan read at start) have arrived, Downloads is chosen if nothing is chosen by then.
  void offer();

 private:
  void decide();

  Session& session_;
  QuickFolders& quick_;
  const PhotoController& photos_;
  bool due_ = false;
};

}  // namespace zwil
