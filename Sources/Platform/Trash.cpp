#include "Platform/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Descriptor.h"
#include "Platform/FileIO.h"
#include "Platform/Folders.h"
#include "Platform/LinkFreePath.h"
#include "Platform/PathText.h"
#include "Platform/PercentEncoding.h"
#include "Platform/ResolvedPath.h"
#include "Platform/SystemError.h"

namespace platform {

namespace {

constexpr std::size_t kNameMax = 255;
constexpr std::string_view kInfoSuffix = ".trashinfo";
constexpr int kMaxNameTries = 100000;
// A .trashinfo holds one path; anything longer is not one of ours.
constexpr std::size_t kInfoMax = 64 * 1024;

// The resolved path of `path`, or of its nearest existing ancestor when it does not exist yet.
std::string resolvedExisting(std::string path) {
  while (true) {
    if (auto real = resolvedPath(path)) return *real;
    if (path == "/" || path.empty()) return "/";
    path = parentFolder(path);
  }
}

// Opens the folder `name` inside `parent`, refusing symbolic links; with `create`, a missing
// one is made 0700 first. A failure is kept as the descriptor's error().
Descriptor openSubfolder(int parent, const char* name, bool create) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(parent, name, kFlags);
  if (fd < 0 && errno == ENOENT && create &&
      (::mkdirat(parent, name, 0700) == 0 || errno == EEXIST))
    fd = ::openat(parent, name, kFlags);
  if (fd < 0 && errno == ENOTDIR) errno = ELOOP;  // O_NOFOLLOW on a link gives ENOTDIR
  return Descriptor::opened(fd);
}

// A Trash folder and its files/ and info/ must be real folders owned by the user, for moving in as
// for taking back: another user who owns one could read, replace or redirect what lies there.
// 0, or the errno saying why not (EPERM: not the user's).
int ownedFolder(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() ? 0 : EPERM;
}

// The words for a Trash folder that cannot be used.
std::string unusable(const std::string& path, int err) {
  if (err == EPERM) return path + " is not a folder of this user";
  return "cannot use " + path + " (" + systemReason(err) + ")";
}

// Where the open folder `fd` is now, as the kernel names it; "" when it has no path any more.
std::string pathNow(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(link, target.data(), target.size());
  if (n <= 0) return {};
  target.resize(static_cast<std::size_t>(n));
  if (target.ends_with(" (deleted)")) return {};
  return target;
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

// The Path= of a .trashinfo read through its folder; absent when it is not a small regular file
// with one well-formed Path= line.
std::optional<std::string> infoPath(int infoDir, const std::string& infoName) {
  Descriptor fd(::openat(infoDir, infoName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.open()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(kInfoMax))
    return std::nullopt;
  std::string text;
  if (readAll(fd.get(), text, kInfoMax) != 0) return std::nullopt;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    if (line.substr(0, 5) == "Path=") return percentDecoded(line.substr(5));
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace

// One Trash folder, opened: its files/ and info/ folders.
struct TrashFolder {
  std::string path;
  std::string top;  // what Path= is relative to; empty for the home trash (absolute Path=)
  Descriptor files;
  Descriptor info;
  struct stat filesAt {};  // files/ and info/ as opened, to notice when another takes their place
  struct stat infoAt {};
  std::unordered_map<std::string, int>
      nextTry;  // by item name: the first candidate not yet seen taken

  // What a cleanup records to know this Trash again: its files/ folder as opened.
  TrashIdentity identity() const {
    return {static_cast<uint64_t>(filesAt.st_dev), static_cast<uint64_t>(filesAt.st_ino)};
  }

  // The .trashinfo's Path= for an item's absolute path.
  std::string shown(const std::string& original) const {
    if (top.empty()) return original;
    return top == "/" ? original.substr(1) : original.substr(top.size() + 1);
  }
};

// A Trash folder opened for use, or why not: `err` is the errno (ENOENT: there is no such Trash)
// and `problem` the words for a move's failure.
struct Opened {
  Opened(std::shared_ptr<TrashFolder> opened) : trash(std::move(opened)) {}
  Opened(std::nullptr_t, int failure, std::string words = {})
      : err(failure), problem(std::move(words)) {}
  std::shared_ptr<TrashFolder> trash;
  int err = 0;
  std::string problem;
};

// Where a move went: the item's name in files/; else `why` (it follows "Could not move NAME to the
// Trash: ") and the errno.
struct Moved {
  std::string name = {};
  std::string why = {};
  int err = 0;
  std::optional<ExactTimes> times = std::nullopt;  // the item's in files/, when looked at
};

// The Trash that holds an item named in a files/ folder, and its name there.
struct Holding {
  Opened at;
  std::string name;
};

struct Trash::Impl {
  MountTable mounts;
  std::optional<uint64_t> homeDev;        // the device of the home trash, once asked
  std::unique_ptr<TrashFolders> folders;  // once asked
  std::shared_ptr<TrashFolder> home;
  std::map<std::string, std::shared_ptr<TrashFolder>> volumes;  // by the folder's path
  // What this object moved in: an item's folder, its name in files/ and its .trashinfo's text,
  // and the inode of a .trashinfo it wrote again (0: none).
  struct Arrival {
    TrashFolder* trash;
    std::string name;
    std::string info;
    ino_t rewritten = 0;
  };
  std::vector<Arrival> arrivals;

  // The device the home trash lies on, or would be made on; 0 when nothing of its path can be
  // looked at (no device is 0 to a file that can be trashed).
  uint64_t homeDevice() {
    if (!homeDev) {
      struct stat st {};
      homeDev = ::stat(resolvedExisting(homeTrashDir()).c_str(), &st) == 0 ? st.st_dev : 0;
    }
    return *homeDev;
  }

  const TrashFolders& trashFolders() {
    if (!folders) folders = std::make_unique<TrashFolders>(mounts);
    return *folders;
  }

  // files/ and info/ of the open Trash folder `dirFd`, each checked as the user's own: 0, or the
  // errno of the failure.
  static int openInside(TrashFolder& trash, int dirFd, bool create) {
    if (const int err = ownedFolder(dirFd); err != 0) return err;
    trash.files = openSubfolder(dirFd, "files", create);
    if (!trash.files.open()) return trash.files.error();
    trash.info = openSubfolder(dirFd, "info", create);
    if (!trash.info.open()) return trash.info.error();
    if (::fstat(trash.files.get(), &trash.filesAt) != 0 ||
        ::fstat(trash.info.get(), &trash.infoAt) != 0)
      return errno;
    if (trash.filesAt.st_uid != ::geteuid() || trash.infoAt.st_uid != ::geteuid()) return EPERM;
    return 0;
  }

  Opened openHome(bool create) {
    if (home) return {home};
    auto trash = std::make_shared<TrashFolder>();
    trash->path = homeTrashDir();
    if (create) {
      if (const int err = makeFolders(trash->path, 0700, FolderMode::lessUmask); err != 0)
        return {nullptr, err, "cannot create " + trash->path + " (" + systemReason(err) + ")"};
    }
    // The home trash may be a link the user made on purpose; its files/ and info/ may not.
    Descriptor dir =
        Descriptor::opened(::open(trash->path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int err = dir.open() ? openInside(*trash, dir.get(), create) : dir.error();
    if (err != 0) return {nullptr, err, unusable(trash->path, err)};
    home = trash;
    return {home};
  }

  // $topdir/.Trash/$uid: counts only when .Trash is a real sticky folder owned by root, since
  // whoever may rename inside .Trash could send the user's files elsewhere.
  Opened openShared(const std::string& top, int topFd, bool create) {
    const std::string path = trashFolders().pathAt(top, TrashFolders::Kind::shared);
    if (auto known = volumes.find(path); known != volumes.end()) return {known->second};
    const std::string sharedName = parentFolder(path).substr(top == "/" ? 1 : top.size() + 1);
    struct stat shared {};
    if (::fstatat(topFd, sharedName.c_str(), &shared, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(shared.st_mode) || !(shared.st_mode & S_ISVTX) || shared.st_uid != 0)
      return {nullptr, ENOENT};
    Descriptor sharedFd = Descriptor::opened(
        ::openat(topFd, sharedName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sharedFd.open()) return {nullptr, sharedFd.error()};
    return openUser(sharedFd.get(), trashFolders().uid(), path, top, create);
  }

  // $topdir/.Trash-$uid.
  Opened openOwn(const std::string& top, int topFd, bool create) {
    const std::string path = trashFolders().pathAt(top, TrashFolders::Kind::own);
    if (auto known = volumes.find(path); known != volumes.end()) return {known->second};
    return openUser(topFd, trashFolders().ownName(), path, top, create);
  }

  // The user's folder `name` of a volume Trash, inside `parentFd`, known as `path`.
  Opened openUser(int parentFd, const std::string& name, const std::string& path,
                  const std::string& top, bool create) {
    auto trash = std::make_shared<TrashFolder>();
    trash->path = path;
    trash->top = top;
    Descriptor user = openSubfolder(parentFd, name.c_str(), create);
    const int err = user.open() ? openInside(*trash, user.get(), create) : user.error();
    if (err != 0) return {nullptr, err};
    volumes[path] = trash;
    return {trash};
  }

  Opened openVolume(const std::string& top) {
    Descriptor topFd = Descriptor::opened(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!topFd.open())
      return {nullptr, topFd.error(),
              "cannot open " + top + " (" + systemReason(topFd.error()) + ")"};
    if (Opened shared = openShared(top, topFd.get(), true); shared.trash) return shared;
    Opened own = openOwn(top, topFd.get(), true);
    if (!own.trash)
      own.problem =
          "the volume at " + top + " has no usable Trash (" +
          (own.err == EPERM ? unusable(trashFolders().pathAt(top, TrashFolders::Kind::own), EPERM)
                            : trashFolders().pathAt(top, TrashFolders::Kind::own) + ": " +
                                  systemReason(own.err)) +
          ")";
    return own;
  }

  // Reserves a name with an exclusive .trashinfo, then renames the item into files/. The caller
  // hears of each name before its .trashinfo exists, so a process killed at any point leaves
  // no .trashinfo that its record does not name. Names already seen taken are not tried again:
  // a run of items of one name costs one look each, not one per earlier item.
  Moved moveInto(TrashFolder& trash, const TrashItem& item, const BeforeMove& beforeMove) {
    const std::string text = "[Trash Info]\nPath=" + percentEncoded(trash.shown(item.path), "/") +
                             "\nDeletionDate=" + deletionDate() + "\n";
    int& next = trash.nextTry[item.name];
    for (int n = std::max(next, 1); n <= kMaxNameTries; ++n) {
      next = n + 1;
      const std::string candidate = candidateName(item.name, n);
      const std::string infoName = candidate + std::string(kInfoSuffix);
      struct stat taken {};
      if (::fstatat(trash.info.get(), infoName.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0 ||
          ::fstatat(trash.files.get(), candidate.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
        continue;
      if (beforeMove) beforeMove(joinPath(trash.path, "files/" + candidate));
      Descriptor info(::openat(trash.info.get(), infoName.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (!info.open()) {
        if (errno == EEXIST) continue;  // taken since the look above
        const int err = errno;
        return {.why = cannotWrite(trash, err), .err = err};
      }
      if (const int err = writeAll(info.get(), text); err != 0) {
        ::unlinkat(trash.info.get(), infoName.c_str(), 0);
        return {.why = cannotWrite(trash, err), .err = err};
      }
      info.reset();
      const int err =
          renameNoReplace(item.folder, item.name.c_str(), trash.files.get(), candidate.c_str());
      if (err == 0) {
        struct stat st {};
        if (!arrived(trash, item, candidate, infoName, st))
          return {.why = "it was replaced during the move.", .err = ESTALE};
        arrivals.push_back({&trash, candidate, text, keepInfo(trash, candidate, text)});
        if (st.st_ino == 0) return {.name = candidate};
        return {.name = candidate, .times = exactTimesOf(st)};
      }
      ::unlinkat(trash.info.get(), infoName.c_str(), 0);
      if (err == EEXIST || err == ENOTEMPTY) continue;  // taken since the look above
      next = n;                                         // not taken: a later item may still use it
      return {.why = err == EXDEV ? trash.path + " is on another mount than the item (" +
                                        systemReason(err) + ")."
                                  : systemReason(err) + ".",
              .err = err};
    }
    return {.why = systemReason(EEXIST) + ".", .err = EEXIST};
  }

  // The Trash folder is still the one at its path: files/ and info/ there are the folders opened.
  // A Trash renamed or moved away while in use would go on receiving items where neither the
  // file manager nor undo looks for them.
  static bool stillAtItsPath(const TrashFolder& trash) {
    struct stat st {};
    const auto same = [&st](const struct stat& at) {
      return st.st_dev == at.st_dev && st.st_ino == at.st_ino;
    };
    return ::stat(joinPath(trash.path, "files").c_str(), &st) == 0 && same(trash.filesAt) &&
           ::stat(joinPath(trash.path, "info").c_str(), &st) == 0 && same(trash.infoAt);
  }

  static std::string cannotWrite(const TrashFolder& trash, int err) {
    return "cannot write in " + trash.path + " (" + systemReason(err) + ").";
  }

  // An emptying of the Trash that took the .trashinfo before the item arrived in files/ would
  // leave an item that no file manager shows and undo cannot find: its .trashinfo is written
  // again, right after the move and once more when the operation ends (an emptier that listed
  // both folders before the move may delete what it listed a little later). Returns the inode of
  // the .trashinfo written, 0 when none was. Best effort: the item is in the Trash whatever
  // happens here.
  static ino_t keepInfo(TrashFolder& trash, const std::string& candidate, const std::string& text) {
    const std::string infoName = candidate + std::string(kInfoSuffix);
    struct stat st {};
    if (::fstatat(trash.info.get(), infoName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ||
        errno != ENOENT)
      return 0;
    if (::fstatat(trash.files.get(), candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return 0;  // emptied too
    Descriptor info(::openat(trash.info.get(), infoName.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!info.open()) return 0;
    if (writeAll(info.get(), text) != 0 || ::fstat(info.get(), &st) != 0) {
      ::unlinkat(trash.info.get(), infoName.c_str(), 0);
      return 0;
    }
    return st.st_ino;
  }

  // The last look at what this object moved in. An emptier that deleted a .trashinfo may be
  // about to delete its item as well, and a .trashinfo written again for an item that then goes
  // would stay without one: those written again are watched while the emptier is at work (until
  // a tenth of a second passes with none of their items going, two seconds at most), and each
  // whose item went is removed while it is still the one written.
  void settle() {
    std::vector<Arrival*> watched;
    for (Arrival& a : arrivals) {
      if (const ino_t written = keepInfo(*a.trash, a.name, a.info)) a.rewritten = written;
      if (a.rewritten) watched.push_back(&a);
    }
    constexpr auto kLook = std::chrono::milliseconds(20);
    constexpr int kQuietLooks = 5, kMaxLooks = 100;
    for (int look = 0, quiet = 0; look < kMaxLooks && quiet < kQuietLooks && !watched.empty();
         ++look) {
      std::this_thread::sleep_for(kLook);
      const std::size_t before = watched.size();
      std::erase_if(watched, [](Arrival* a) {
        struct stat st {};
        if (::fstatat(a->trash->files.get(), a->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
          return false;
        const std::string infoName = a->name + std::string(kInfoSuffix);
        if (::fstatat(a->trash->info.get(), infoName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_ino == a->rewritten)
          ::unlinkat(a->trash->info.get(), infoName.c_str(), 0);
        return true;
      });
      quiet = watched.size() == before ? quiet + 1 : 0;
    }
    arrivals.clear();
  }

  // Whether what reached files/ is the item that was checked; another one that took its name
  // in between goes back where it came from. An arrival that cannot be looked at counts as
  // moved (`st` then left zero): the rename has happened, and a caller told otherwise would forget
  // where the item went.
  static bool arrived(TrashFolder& trash, const TrashItem& item, const std::string& candidate,
                      const std::string& infoName, struct stat& st) {
    if (::fstatat(trash.files.get(), candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      st = {};
      return true;
    }
    if (st.st_dev == item.device && st.st_ino == item.inode) return true;
    if (renameNoReplace(trash.files.get(), candidate.c_str(), item.folder, item.name.c_str()) == 0)
      ::unlinkat(trash.info.get(), infoName.c_str(), 0);
    return false;
  }

  // The Trash folder `folder` names, when it is one of this user's; EPERM when it is none.
  Opened trashNamed(const std::string& folder) {
    const TrashFolders::Named named = trashFolders().named(folder);
    if (named.kind == TrashFolders::Kind::none) return {nullptr, EPERM};
    if (named.kind == TrashFolders::Kind::home) return openHome(false);
    Descriptor topFd = openFolderWithoutLinks(named.top);
    if (!topFd.open()) return {nullptr, topFd.error()};
    Opened opened = named.kind == TrashFolders::Kind::shared
                        ? openShared(named.top, topFd.get(), false)
                        : openOwn(named.top, topFd.get(), false);
    // A .Trash that does not qualify is no Trash of ours.
    if (!opened.trash && opened.err != ENOENT) opened.err = EPERM;
    return opened;
  }

  // The Trash of this user whose files/ holds the item `trashed`, and the item's name there; EPERM
  // for a path that names no item of a files/ folder.
  Holding holding(const std::string& trashed) {
    std::string name = lastName(trashed);
    const std::string files = parentFolder(trashed);
    if (lastName(files) != "files" || name.empty() || name == "." || name == ".." || name == "/")
      return {{nullptr, EPERM}, {}};
    return {trashNamed(parentFolder(files)), std::move(name)};
  }
};

std::string goneFromItsPlace(const std::string& folder) {
  return folder + " is gone from its place";
}

Trash::Trash(MountTable mounts) : impl_(std::make_unique<Impl>()) { impl_->mounts = std::move(mounts); }
Trash::~Trash() { impl_->settle(); }

Trashed Trash::put(const TrashItem& item, const BeforeMove& beforeMove) {
  const std::string fail = "Could not move " + item.name + " to the Trash: ";
  if (item.name.empty() || item.name == "." || item.name == ".." ||
      item.name.find('/') != std::string::npos || item.path.empty() || item.path[0] != '/')
    throw TrashError(fail + "not a file.", EINVAL);
  // Moving it again would leave its .trashinfo without it.
  if (impl_->trashFolders().holds(item.path))
    throw TrashError(fail + "it is in the Trash already.", EPERM);
  // By device, as GLib decides: the item's own volume Trash would be a second Trash of the home
  // file system, one that the file manager may not show.
  const bool home = item.device == impl_->homeDevice();
  const Opened opened =
      home ? impl_->openHome(true)
           : impl_->openVolume(impl_->mounts.mountPointOf(parentFolder(item.path)));
  if (!opened.trash) throw TrashError(fail + opened.problem + ".", home ? EACCES : EXDEV);
  const TrashFolder& trash = *opened.trash;
  if (!Impl::stillAtItsPath(trash)) {
    std::string now = pathNow(trash.files.get());
    if (!now.empty()) now = parentFolder(now);
    throw TrashMovedAway(fail + trash.path + " is no longer the Trash folder it was (" +
                             (now.empty() ? "deleted" : "moved to " + now) + ").",
                         trash.path, now);
  }
  const Moved moved = impl_->moveInto(*opened.trash, item, beforeMove);
  if (moved.name.empty()) throw TrashError(fail + moved.why, moved.err);
  Trashed out{joinPath(trash.path, "files/" + moved.name), moved.times};
  out.trash = trash.identity();
  return out;
}

void Trash::settle() { impl_->settle(); }

std::optional<TrashedItem> Trash::find(const std::string& trashed, const std::string& original,
                                       const std::optional<TrashIdentity>& usedTrash) {
  const Holding held = impl_->holding(trashed);
  const std::shared_ptr<TrashFolder>& trash = held.at.trash;
  // A Trash gone from its path may have been moved with what it holds; a new one made at the path
  // since holds none of it.
  if ((!trash && held.at.err == ENOENT) || (trash && usedTrash && *usedTrash != trash->identity()))
    throw TrashError(goneFromItsPlace(parentFolder(parentFolder(trashed))) + ".", ENOENT);
  if (!trash) throw TrashError(trashed + " is not in a Trash of this user.", EPERM);
  TrashedItem item{trashed, {}, trash, held.name};
  if (fileFacts(trash->files.get(), held.name.c_str(), item.facts) != 0) return std::nullopt;
  const std::string infoName = held.name + std::string(kInfoSuffix);
  struct stat st {};
  if (::fstatat(trash->info.get(), infoName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
      errno == ENOENT) {
    item.withoutInfo = true;
    if (::fstatat(trash->files.get(), held.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
      item.times = exactTimesOf(st);
    return item;
  }
  const auto named = infoPath(trash->info.get(), infoName);
  if (!named || *named != trash->shown(original)) return std::nullopt;
  return item;
}

bool Trash::forgetUnmoved(const std::string& trashed, const std::string& original) {
  const Holding held = impl_->holding(trashed);
  const std::shared_ptr<TrashFolder>& trash = held.at.trash;
  if (!trash) return false;
  struct stat st {};
  if (::fstatat(trash->files.get(), held.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ||
      errno != ENOENT)
    return false;
  const std::string infoName = held.name + std::string(kInfoSuffix);
  // Empty: killed between creating it and writing it.
  if (::fstatat(trash->info.get(), infoName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode))
    return false;
  if (st.st_size != 0) {
    const auto named = infoPath(trash->info.get(), infoName);
    if (!named || *named != trash->shown(original)) return false;
  }
  return ::unlinkat(trash->info.get(), infoName.c_str(), 0) == 0;
}

void Trash::takeBack(const TrashedItem& item, int folder, const std::string& name) {
  const std::string fail = "Could not move " + name + " back from the Trash: ";
  if (int err = renameNoReplace(item.trash->files.get(), item.name.c_str(), folder, name.c_str()); err != 0)
    throw TrashError(fail + systemReason(err) + ".", err);
  ::unlinkat(item.trash->info.get(), (item.name + std::string(kInfoSuffix)).c_str(), 0);
}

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
  const auto parent = resolvedPath(parentFolder(path));
  if (!parent) throw TrashError(fail + systemReason(errno) + ".", errno);
  Descriptor folder(::open(parent->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.open()) throw TrashError(fail + systemReason(errno) + ".", errno);
  struct stat st {};
  if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    throw TrashError(fail + systemReason(errno) + ".", errno);
  Trash trash;
  return trash.put({folder.get(), name, joinPath(*parent, name), st.st_dev, st.st_ino}).path;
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

}  // namespace platform
