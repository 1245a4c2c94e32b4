/*
 * Looks into the home Trash and changes it for tests. The folder's location comes from the
 * platform library, while the .trashinfo files are parsed here. Restoring builds on that parse:
 * each pair of trashed path and original path goes to the platform's own restore.
 */
#include "support/TrashFiles.h"

#include <sstream>

#include "Platform/Trash.h"
#include "support/TempHome.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

std::string percentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Decodes only when two characters follow the percent sign: in "%20" i is 0 and 2 < 3 holds,
    // giving a space. A cut-off "%2" stays as it is.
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

fs::path trashFiles() { return fs::path(platform::homeTrashDir()) / "files"; }

void emptyTrash() {
  const fs::path trash = platform::homeTrashDir();
  for (const char* folder : {"info", "files"}) {
    std::error_code ec;
    // With an error code, a folder that is not there gives an empty loop instead of an exception.
    for (const auto& item : fs::directory_iterator(trash / folder, ec))
      fs::remove_all(item.path(), ec);
  }
}

bool there(const fs::path& path) { return fs::exists(fs::symlink_status(path)); }

std::map<std::string, std::string> trashInfoPaths(const fs::path& trash, const std::string& top) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(trash / "info", ec)) {
    const std::string name = item.path().filename().string();
    const std::string suffix = ".trashinfo";
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::istringstream in(readFile(item.path()));
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("Path=", 0) != 0) continue;
      std::string original = percentDecoded(line.substr(5));
      if (!original.empty() && original[0] != '/') original = top + "/" + original;
      // The key drops the suffix: info/a.txt.trashinfo stands for files/a.txt.
      out[(trash / "files" / name.substr(0, name.size() - suffix.size())).string()] = original;
    }
  }
  return out;
}

int restoreFromTrashInfo() {
  int restored = 0;
  for (const auto& [trashed, original] : trashInfoPaths(platform::homeTrashDir())) {
    try {
      // A refused item throws, is not counted and does not stop the others.
      platform::restoreItem(trashed, original);
      restored += 1;
    } catch (const platform::TrashError&) {
    }
  }
  return restored;
}

}  // namespace testing_support
