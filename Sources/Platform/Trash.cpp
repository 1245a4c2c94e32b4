#include "Platform/Trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <optional>
#include <utility>

#include "Platform/Descriptor.h"
#include "Platform/FileIO.h"
#include "Platform/Folders.h"
#include "Platform/PathText.h"
#include "Platform/SystemError.h"
#include "Platform/UserFolders.h"

namespace platform {

namespace {

constexpr std::size_t kNameMax = 255;
constexpr std::string_view kInfoSuffix = ".trashinfo";
constexpr int kMaxNameTries = 100000;

std::mutex pretendMutex;
std::vector<std::string> pretendMounts;  // guarded by pretendMutex

std::optional<std::string> realPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string out(resolved);
  std::free(resolved);
  return out;
}

bool isUnder(const std::string& path, const std::string& top) {
  if (top == "/") return !path.empty() && path[0] == '/';
  return path == top || (path.size() > top.size() && path.compare(0, top.size(), top) == 0 &&
                         path[top.size()] == '/');
}

// Mount points in /proc/self/mountinfo escape space, tab, newline and backslash as \ooo.
std::string unescapeMountPoint(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::vector<std::string> mountPoints() {
  std::vector<std::string> points;
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    // Fields: id, parent id, major:minor, root, mount point, ...
    std::size_t pos = 0;
    for (int field = 0; field < 4 && pos != std::string::npos; ++field) {
      pos = line.find(' ', pos);
      if (pos != std::string::npos) ++pos;
    }
    if (pos == std::string::npos) continue;
    std::size_t end = line.find(' ', pos);
    points.push_back(unescapeMountPoint(line.substr(pos, end == std::string::npos ? end : end - pos)));
  }
  std::lock_guard<std::mutex> lock(pretendMutex);
  points.insert(points.end(), pretendMounts.begin(), pretendMounts.end());
  return points;
}

// The top folder of the mount holding `dir` (a resolved absolute path).
std::string mountTop(const std::string& dir) {
  std::string best;
  for (const std::string& point : mountPoints())
    if (isUnder(dir, point) && point.size() > best.size()) best = point;
  if (!best.empty()) return best;
  // No mount table: climb while the device stays the same.
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return "/";
  std::string top = dir;
  while (top != "/") {
    std::string up = parentFolder(top);
    struct stat upSt {};
    if (::stat(up.c_str(), &upSt) != 0 || upSt.st_dev != st.st_dev) break;
    top = up;
  }
  return top;
}

// The resolved path of `path`, or of its nearest existing ancestor when it does not exist yet.
std::string resolvedExisting(std::string path) {
  while (true) {
    if (auto real = realPath(path)) return *real;
    if (path == "/" || path.empty()) return "/";
    path = parentFolder(path);
  }
}

// Opens (creating 0700 when missing) the folder `name` inside `parent`, refusing symbolic links.
Descriptor openSubfolder(int parent, const char* name, int& err) {
  Descriptor fd(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.open() && errno == ENOENT) {
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) {
      err = errno;
      return Descriptor();
    }
    fd = Descriptor(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  if (!fd.open()) err = errno == ENOTDIR ? ELOOP : errno;  // O_NOFOLLOW on a link gives ENOTDIR
  return fd;
}

// One trash folder, opened: its files/ and info/ folders.
struct TrashDir {
  std::string path;
  std::string top;  // what Path= is relative to; empty for the home trash (absolute Path=)
  Descriptor files;
  Descriptor info;
};

// Opens files/ and info/ inside an opened trash folder.
bool openInside(TrashDir& trash, int dirFd, int& err) {
  trash.files = openSubfolder(dirFd, "files", err);
  if (!trash.files.open()) return false;
  trash.info = openSubfolder(dirFd, "info", err);
  return trash.info.open();
}

// A per-user trash folder must be a real folder owned by the user.
bool ownedFolder(int fd, int& err) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    err = errno;
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    err = EACCES;
    return false;
  }
  return true;
}

std::optional<TrashDir> openHomeTrash(std::string& problem) {
  TrashDir trash;
  trash.path = homeTrashDir();
  if (int err = makeFolders(trash.path, 0700, FolderMode::lessUmask); err != 0) {
    problem = "cannot create " + trash.path + " (" + systemReason(err) + ")";
    return std::nullopt;
  }
  // The home trash may be a link the user made on purpose; its files/ and info/ may not.
  Descriptor dir(::open(trash.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  int err = errno;
  if (!dir.open() || !openInside(trash, dir.get(), err)) {
    problem = "cannot use " + trash.path + " (" + systemReason(err) + ")";
    return std::nullopt;
  }
  return trash;
}

std::optional<TrashDir> openVolumeTrash(const std::string& top, std::string& problem) {
  const std::string uid = std::to_string(::getuid());
  Descriptor topFd(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!topFd.open()) {
    problem = "cannot open " + top + " (" + systemReason(errno) + ")";
    return std::nullopt;
  }
  int err = 0;
  // $topdir/.Trash counts only as a real sticky folder: a link or a folder anyone may rename in
  // could send the user's files elsewhere.
  struct stat shared {};
  if (::fstatat(topFd.get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode) &&
      (shared.st_mode & S_ISVTX)) {
    Descriptor sharedFd(
        ::openat(topFd.get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (sharedFd.open()) {
      Descriptor user = openSubfolder(sharedFd.get(), uid.c_str(), err);
      TrashDir trash{joinPath(top, ".Trash/" + uid), top, Descriptor(), Descriptor()};
      if (user.open() && ownedFolder(user.get(), err) && openInside(trash, user.get(), err))
        return trash;
    }
  }
  const std::string own = ".Trash-" + uid;
  TrashDir trash{joinPath(top, own), top, Descriptor(), Descriptor()};
  Descriptor user = openSubfolder(topFd.get(), own.c_str(), err);
  if (user.open() && ownedFolder(user.get(), err) && openInside(trash, user.get(), err))
    return trash;
  problem = "the volume at " + top + " has no usable Trash (" + trash.path + ": " +
            systemReason(err) + ")";
  return std::nullopt;
}

// RFC 2396 escaping of the path's bytes, keeping the slashes.
std::string percentEncoded(const std::string& path) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string deletionDate() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
  return buf;
}

// The n-th candidate name in the Trash for `name`: the name itself, then "stem.2.ext", ... The
// stem is shortened (never inside a UTF-8 sequence) so NAME.trashinfo fits a file name.
std::string candidateName(const std::string& name, int n) {
  std::size_t dot = name.rfind('.');
  if (dot == 0 || dot == std::string::npos || name.size() - dot > 16) dot = name.size();
  std::string stem = name.substr(0, dot);
  const std::string ext = name.substr(dot);
  const std::string mark = n > 1 ? "." + std::to_string(n) : "";
  const std::size_t room = kNameMax - kInfoSuffix.size();
  if (stem.size() + mark.size() + ext.size() > room) {
    std::size_t keep = room > mark.size() + ext.size() ? room - mark.size() - ext.size() : 1;
    while (keep > 1 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) --keep;
    stem.resize(keep);
  }
  return stem + mark + ext;
}

// rename that never replaces. File systems without RENAME_NOREPLACE get link + unlink, which
// also refuses an existing target.
int renameNoReplace(int fromDir, const char* from, int toDir, const char* to) {
  if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st {};
  if (::fstatat(fromDir, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EINVAL;
  if (::linkat(fromDir, from, toDir, to, 0) != 0) return errno;
  if (::unlinkat(fromDir, from, 0) != 0) {
    const int err = errno;
    ::unlinkat(toDir, to, 0);  // the item is still at its source
    return err;
  }
  return 0;
}

enum class Attempt { moved, crossDevice, failed };

// Reserves a name with an exclusive .trashinfo, then renames the item into files/.
Attempt moveInto(TrashDir& trash, const std::string& path, const std::string& original,
                 std::string& trashedName, int& err) {
  const std::string name = lastName(path);
  std::string shown = trash.top.empty() ? original
                      : trash.top == "/" ? original.substr(1)
                                         : original.substr(trash.top.size() + 1);
  const std::string text =
      "[Trash Info]\nPath=" + percentEncoded(shown) + "\nDeletionDate=" + deletionDate() + "\n";
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const std::string candidate = candidateName(name, n);
    const std::string infoName = candidate + std::string(kInfoSuffix);
    Descriptor info(::openat(trash.info.get(), infoName.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!info.open()) {
      if (errno == EEXIST) continue;
      err = errno;
      return Attempt::failed;
    }
    if ((err = writeAll(info.get(), text)) != 0) {
      ::unlinkat(trash.info.get(), infoName.c_str(), 0);
      return Attempt::failed;
    }
    info = Descriptor();
    err = renameNoReplace(AT_FDCWD, path.c_str(), trash.files.get(), candidate.c_str());
    if (err == 0) {
      trashedName = candidate;
      return Attempt::moved;
    }
    ::unlinkat(trash.info.get(), infoName.c_str(), 0);
    if (err == EEXIST || err == ENOTEMPTY) continue;  // files/ holds that name without an info
    return err == EXDEV ? Attempt::crossDevice : Attempt::failed;
  }
  err = EEXIST;
  return Attempt::failed;
}

}  // namespace

std::string homeTrashDir() { return joinPath(dataHome(), "Trash"); }

std::string trashItem(const std::string& given) {
  std::string path = given;
  if (!path.empty() && path[0] != '/') {
    if (char* cwd = ::getcwd(nullptr, 0)) {
      path = joinPath(cwd, path);
      std::free(cwd);
    }
  }
  const std::string name = lastName(path);
  const std::string fail = "Could not move " + name + " to the Trash: ";
  if (path.empty() || name == "/" || name == "." || name == "..")
    throw TrashError(fail + "not a file.", EINVAL);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) throw TrashError(fail + systemReason(errno) + ".", errno);
  const auto parent = realPath(parentFolder(path));
  if (!parent) throw TrashError(fail + systemReason(errno) + ".", errno);
  const std::string original = joinPath(*parent, name);
  const std::string top = mountTop(*parent);

  std::string problem;
  int err = 0;
  std::string trashedName;
  if (top == mountTop(resolvedExisting(homeTrashDir()))) {
    auto home = openHomeTrash(problem);
    if (!home) throw TrashError(fail + problem + ".", EACCES);
    switch (moveInto(*home, path, original, trashedName, err)) {
      case Attempt::moved: return joinPath(home->path, "files/" + trashedName);
      case Attempt::failed: throw TrashError(fail + systemReason(err) + ".", err);
      case Attempt::crossDevice: break;  // a bind mount: the volume's own Trash may still do
    }
  }
  auto volume = openVolumeTrash(top, problem);
  if (!volume) throw TrashError(fail + problem + ".", EXDEV);
  switch (moveInto(*volume, path, original, trashedName, err)) {
    case Attempt::moved: return joinPath(volume->path, "files/" + trashedName);
    case Attempt::crossDevice:
    case Attempt::failed: break;
  }
  throw TrashError(fail + systemReason(err) + ".", err);
}

void restoreItem(const std::string& trashed, const std::string& original) {
  const std::string fail = "Could not move " + lastName(original) + " back from the Trash: ";
  if (int err = renameNoReplace(AT_FDCWD, trashed.c_str(), AT_FDCWD, original.c_str()); err != 0)
    throw TrashError(fail + systemReason(err) + ".", err);
  const std::string files = parentFolder(trashed);
  if (lastName(files) == "files") {
    const std::string info =
        joinPath(parentFolder(files), "info/" + lastName(trashed) + std::string(kInfoSuffix));
    ::unlink(info.c_str());  // a stale entry only shows an empty line in the file manager
  }
}

void setPretendMountPoints(std::vector<std::string> folders) {
  std::lock_guard<std::mutex> lock(pretendMutex);
  pretendMounts = std::move(folders);
}

}  // namespace platform
