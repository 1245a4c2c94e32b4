#pragma once
// The standard folders offered as quick choices (Downloads, Desktop, Documents, Pictures, as the
// user's XDG user folders name them) with what the window shows of each: whether it is a folder
// and how many entries it holds.
//
// The window asks again whenever it comes back into view, so the read is a DetachedRead: on a
// slow or hung network home, listing a folder takes as long as the server does, and nothing may
// wait for it. One read runs at a time (a refresh asked meanwhile reads once more after it), and
// when the piece goes, a read still running is left to end on its own and its answer is dropped.
// Lives on the GUI thread.

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ZwilBrumoApp/Model/DetachedRead.h"

namespace zwil {

class QuickFolders : public QObject {
  Q_OBJECT

 public:
  // One quick folder: its name in the interface language and its path.
  struct Folder {
    std::string label;
    std::string folder;
    bool operator==(const Folder&) const = default;
  };

  // What was read of one quick folder.
  struct Facts {
    std::string folder;
    bool isFolder = false;  // a link to a folder counts as the folder
    std::optional<int64_t> count;  // none when it cannot be listed
    bool operator==(const Facts&) const = default;
  };

  // The quick folders, read now, in their order. Any thread.
  static std::vector<Folder> list();
  // Their names alone, in the same order, known without reading anything.
  static std::vector<std::string> labels();
  // The entries directly inside `folder` whose names do not start with "."; none when it cannot
  // be listed. Any thread.
  static std::optional<int64_t> shallowCount(const std::string& folder);

  // Reads the quick folders' facts from the file system, in the order of `list()`. Any thread.
  static std::vector<Facts> read();

  // `reader` stands in for `read` where a hung file system cannot be had.
  using Reader = std::function<std::vector<Facts>()>;
  explicit QuickFolders(QObject* parent = nullptr, Reader reader = &QuickFolders::read);
  QuickFolders(const QuickFolders&) = delete;
  QuickFolders& operator=(const QuickFolders&) = delete;

  // One per quick folder, in the order of `list()`, as last read; empty until the first read.
  const std::vector<Facts>& facts() const { return facts_; }
  // A read is running or due.
  bool reading() const { return reading_; }
  // Reads the folders again; `changed` follows when the answer arrives.
  void refresh();

 signals:
  void changed();

 private:
  void start();
  void arrived(std::optional<std::vector<Facts>> facts);

  Reader reader_;
  DetachedRead reads_{this};
  std::vector<Facts> facts_;
  bool reading_ = false;
  bool again_ = false;
};

}  // namespace zwil
