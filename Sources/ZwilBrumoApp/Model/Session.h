#pragma once
// What the user chose for the next file scan: the folders (saved in the options as they change)
// and the two scan options. GUI thread: the options file is read and written there.

#include <QObject>

#include <string>
#include <vector>

namespace zwil {

struct Prompts;

class Session : public QObject {
  Q_OBJECT

 public:
  // Restores the saved folders that still exist; the missing stay saved until the list next
  // changes. Asks through `prompts`, which must outlive the session.
  explicit Session(const Prompts& prompts, QObject* parent = nullptr);

  const std::vector<std::string>& folders() const { return folders_; }
  bool similar() const;
  void setSimilar(bool value);
  double minSizeMB() const;
  void setMinSizeMB(double value);
  // The saved list as the options file holds it.
  std::string savedFolders() const;

  // When no folder is chosen: the ones of `roots` that exist, unsaved (the roots of the scan
  // shown at start).
  void fillFromRoots(const std::vector<std::string>& roots);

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

 private:
  void setList(std::vector<std::string> folders);

  const Prompts& prompts_;
  std::vector<std::string> folders_;
};

}  // namespace zwil
