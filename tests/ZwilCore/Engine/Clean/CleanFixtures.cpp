#include "CleanFixtures.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include "Platform/Trash.h"
#include "support/TempHome.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

std::string percentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string CleanHome::at(const std::string& relative) const { return (home.work() / relative).string(); }

zwil::FileEntry makeFile(const fs::path& path, const std::string& content) {
  writeFile(path, content);
  // Whole seconds, so that shifting by exactly one second stays exact in a double of ms.
  timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr), 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("utimensat " + path.string());
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path.string());
  zwil::FileEntry e;
  e.path = path.string();
  e.size = st.st_size;
  e.inode = st.st_ino;
  e.device = static_cast<int32_t>(st.st_dev);
  e.modified = zwil::dateFromMillis(static_cast<double>(st.st_mtim.tv_sec) * 1000.0 +
                                    static_cast<double>(st.st_mtim.tv_nsec) / 1e6);
  return e;
}

void shiftModified(const zwil::FileEntry& entry, double seconds) {
  const double ms = zwil::millisOf(entry.modified) + seconds * 1000.0;
  const double whole = std::floor(ms / 1000.0);
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(whole);
  times[1].tv_nsec = static_cast<long>(std::llround((ms - whole * 1000.0) * 1e6));
  if (times[1].tv_nsec >= 1000000000L) {
    times[1].tv_sec += 1;
    times[1].tv_nsec -= 1000000000L;
  }
  if (::utimensat(AT_FDCWD, entry.path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("utimensat " + entry.path);
}

zwil::DupGroup makeGroup(int64_t id, zwil::FileEntry keeper, std::vector<zwil::FileEntry> others,
                         zwil::DupGroup::Kind kind) {
  zwil::DupGroup g;
  g.id = id;
  g.kind = kind;
  g.keeper = std::move(keeper);
  g.others = std::move(others);
  g.reason = "Kept: test.";
  return g;
}

zwil::ScanResult makeScan(std::vector<zwil::DupGroup> groups) {
  zwil::ScanResult r;
  r.id = "20261216-120000-000-abcd";
  r.created = zwil::now();
  r.groups = std::move(groups);
  return r;
}

std::map<std::string, std::string> trashInfoPaths(const fs::path& trash, const std::string& top) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(trash / "info", ec)) {
    const std::string name = item.path().filename().string();
    const std::string suffix = ".trashinfo";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::istringstream in(readFile(item.path()));
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("Path=", 0) != 0) continue;
      std::string original = percentDecoded(line.substr(5));
      if (!original.empty() && original[0] != '/') original = top + "/" + original;
      out[(trash / "files" / name.substr(0, name.size() - suffix.size())).string()] = original;
    }
  }
  return out;
}

Whereabouts locate(const std::map<std::string, std::string>& expected, const zwil::ZwilStore& store) {
  Whereabouts w;
  std::map<std::string, std::string> journalled;  // original -> trashed
  for (const auto& [file, journal] : store.journals())
    for (const auto& move : journal.moves) journalled[move.original] = move.trashed;
  const fs::path trash = platform::homeTrashDir();
  std::map<std::string, std::string> byInfo;  // original -> trashed
  for (const auto& [trashed, original] : trashInfoPaths(trash)) {
    if (fs::exists(fs::symlink_status(trashed))) byInfo[original] = trashed;
    else w.orphanInfos += 1;
  }
  for (const auto& [path, content] : expected) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec)) && readFile(path) == content) {
      w.inPlace += 1;
    } else if (auto j = journalled.find(path);
               j != journalled.end() && fs::exists(j->second) && readFile(j->second) == content) {
      w.byJournal += 1;
    } else if (auto i = byInfo.find(path); i != byInfo.end() && readFile(i->second) == content) {
      w.byTrashInfo += 1;
    } else {
      w.lost.push_back(path);
    }
  }
  return w;
}

int restoreFromTrashInfo() {
  int restored = 0;
  for (const auto& [trashed, original] : trashInfoPaths(platform::homeTrashDir())) {
    try {
      platform::restoreItem(trashed, original);
      restored += 1;
    } catch (const platform::TrashError&) {
    }
  }
  return restored;
}

}  // namespace testing_support
