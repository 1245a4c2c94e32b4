#pragma once
// What the user chose for the next file scan: the folders (saved in the options as they change)
// and the two scan options. GUI thread: the options file is written there, and read there once
// it has been read at start.
//
// Nothing is read when the session is made: the owner reads the options file on a worker and
// hands it over with `restore`; the saved folders that still exist are then looked for on a
// DetachedRead (a saved folder may sit on a network mount whose server is gone, and the window's
// close must not wait for it), and arrive as a change. Until then the options read as their
// defaults and no folder is chosen; a change of the folders made meanwhile is the user's and
// stays.

#include <QObject>

#include <functional>
#include <string>
#include <vector>

#include "ZwilBrumoApp/Model/AppOptions.h"
#include "ZwilBrumoApp/Model/DetachedRead.h"

namespace zwil {

struct Prompts;

class Session : public QObject {
  Q_OBJECT

 public:
  // Of the paths given, those where something exists, in order. Any thread; it must touch no
  // static state.
  using Existing = std::function<std::vector<std::string>(const std::vector<std::string>&)>;
  static std::vector<std::string> existing(const std::vector<std::string>& paths);

  // Asks through `prompts`, which must outlive the session. `check` stands in for `existing`
  // where a hung file system cannot be had.
  explicit Session(const Prompts& prompts, QObject* parent = nullptr,
                   Existing check = &Session::existing);

  const std::vector<std::string>& folders() const { return folders_; }
  bool similar() const;
  void setSimilar(bool value);
  double minSizeMB() const;
  void setMinSizeMB(double value);
  // The saved list as the options file holds it.
  std::string savedFolders() const;

  // The options file read at start, and the roots of the scan shown at start (none when a scan
  // started first). Restores the saved folders that still exist, else the roots that exist
  // (unsaved); the missing saved ones stay saved until the list next changes.
  void restore(AppOptions::FileRead options, std::vector<std::string> roots);
  // The folders restored at start have arrived (or were overtaken by the user's choice).
  bool restored() const { return restored_; }

  // Asks for folders and appends them.
  void addFolder();
  // Appends the folders not chosen yet (exact path equality), then saves the list.
  void setFolders(const std::vector<std::string>& folders);
  void removeFolder(const std::string& folder);
  void toggleFolder(const std::string& folder);

 signals:
  void foldersChanged();
  void similarChanged();
  void minSizeMBChanged();
  // `restored` became true.
  void restoredChanged();

 private:
  // The options file's values once read at start (or written here), else their defaults.
  AppOptions::Values options() const;
  void setList(std::vector<std::string> folders);
  void arrived(std::vector<std::string> folders);

  const Prompts& prompts_;
  Existing check_;
  std::vector<std::string> folders_;
  bool optionsRead_ = false;
  bool chosen_ = false;  // the user changed the folders
  bool restored_ = false;
  DetachedRead reads_{this};
};

}  // namespace zwil
