#pragma once
// The folder the file manager is asked to show for a folder a scan named: the folder itself, or,
// when it no longer is one (removed since, or named by no valid path), the nearest folder above
// it that is. Finding it walks up with a stat per level, and the folder may sit on a network mount
// whose server is gone, so the walk is a DetachedRead and `found` brings the answer back; the view
// that asked shows it. One walk runs at a time: a request meanwhile is dropped, so clicks on a hung
// mount start no pile of threads. Lives on the GUI thread.

#include <QObject>

#include <string>

#include "ZwilBrumoApp/Model/DetachedRead.h"

namespace zwil {

class FolderReveal : public QObject {
  Q_OBJECT

 public:
  explicit FolderReveal(QObject* parent = nullptr);

  // Finds the folder to show for `folder` off the GUI thread; `found` follows, never within this
  // call while a thread can be had (else with `folder` as it is).
  void find(std::string folder);
  bool finding() const { return finding_; }

 signals:
  void found(const std::string& folder);

 private:
  bool finding_ = false;
  DetachedRead reads_{this};
};

}  // namespace zwil
