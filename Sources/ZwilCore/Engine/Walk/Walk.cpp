#include "ZwilCore/Engine/Walk/Walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <string_view>
#include <unordered_set>

#include "Platform/FileFacts.h"
#include "Platform/FolderListing.h"
#include "Platform/MountTable.h"
#include "Platform/Unicode.h"
#include "Platform/UserFolders.h"
#include "ZwilCore/Engine/Walk/FileKinds.h"
#include "ZwilCore/Engine/Walk/ListingPrefetch.h"
#include "ZwilCore/Engine/Walk/SeenFiles.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil {

namespace {

using platform::FolderListing;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kPackageExts[] = {
    "app",          "photoslibrary", "bundle",        "framework", "plugin",   "kext",
    "xcarchive",    "musiclibrary",  "tvlibrary",     "imovielibrary", "fcpbundle", "logicx",
    "pkg",          "mpkg",          "aplibrary",     "lrlibrary", "lrdata",   "sparsebundle",
    "xcodeproj",    "xcworkspace",   "playground"};

constexpr std::string_view kDevFolderNames[] = {
    "node_modules", "Pods", "Carthage", "DerivedData", ".build", "venv", ".venv", "__pycache__",
    ".gradle", "site-packages", "bower_components", ".next", ".nuxt", ".tox", ".terraform"};

// Tried in this order; ".xcodeproj" is matched as a name ending.
constexpr std::string_view kProjectMarkers[] = {".git",         "Cargo.toml",  "go.mod",
                                                "Package.swift", "pyproject.toml", "pom.xml",
                                                "build.gradle", "Gemfile",     "composer.json"};
constexpr std::string_view kXcodeProject = ".xcodeproj";

constexpr std::pair<std::string_view, std::string_view> kCloudMarkers[] = {
    {"/Library/CloudStorage/Dropbox", "Dropbox"},
    {"/Dropbox/", "Dropbox"},
    {"/Library/CloudStorage/OneDrive", "OneDrive"},
    {"/OneDrive", "OneDrive"},
    {"/Library/CloudStorage/GoogleDrive", "Google Drive"},
    {"/Google Drive/", "Google Drive"},
    {"/Library/Mobile Documents/", "iCloud Drive"},
    {"/Library/CloudStorage/Box", "Box"}};

// Deep trees would otherwise hold one descriptor per level; past this many, the shallowest are
// closed and opened again (through their nearest open ancestor) when they are needed.
constexpr std::size_t kMaxOpenFolders = 64;
constexpr std::size_t kMaxListedPaths = 50;

bool contains(const auto& table, std::string_view name) {
  return std::find(std::begin(table), std::end(table), name) != std::end(table);
}

bool isAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A project marker of any kind, a linked one too (which only the walker checks further).
bool mayBeProject(const std::vector<FolderListing::Entry>& entries) {
  for (const auto& e : entries)
    if (contains(kProjectMarkers, e.name) || endsWith(e.name, kXcodeProject)) return true;
  return false;
}

void throwIfCancelled(const Cancelled& cancelled) {
  if (isCancelled(cancelled)) throw ZwilError("Scan cancelled.");
}



// A folder being walked: its entries in listing order (copied, since the one listing buffer is
// reused for the folders below), and the next one to take.
struct Frame {
  struct Entry {
    uint32_t offset;  // of the name in `names`
    uint32_t length;
    FolderListing::Type type;
  };
  platform::Descriptor fd;
  std::string path;
  std::string name;   // its own name inside the parent, to open it again
  std::string names;  // every entry's name, each followed by a NUL
  std::vector<Entry> entries;
  std::size_t next = 0;
  bool ascii = false;  // the path is plain ASCII, so its composed form is itself

  void take(const std::vector<FolderListing::Entry>& listed) {
    names.clear();
    entries.clear();
    next = 0;
    for (const FolderListing::Entry& e : listed) {
      entries.push_back({static_cast<uint32_t>(names.size()), static_cast<uint32_t>(e.name.size()),
                         e.type});
      names.append(e.name).push_back('\0');
    }
  }
  std::string_view nameOf(const Entry& e) const {
    return std::string_view(names).substr(e.offset, e.length);
  }
};

// Folders of one root that could not be opened or read, each once, in the order found.
struct UnreadableBox {
  std::vector<std::string> paths;
  std::unordered_set<std::string> seen;
  void add(const std::string& path) {
    if (seen.insert(path).second) paths.push_back(path);
  }
};

class Walker {
 public:
  Walker(const ScanOptions& options, const Cancelled& cancelled, const platform::MountTable& mounts,
         ListingPrefetch::Start readAhead)
      : options_(options), cancelled_(cancelled), mounts_(mounts), readAhead_(readAhead) {
    for (const std::string& e : options.exclude) excluded_.push_back(Scanner::canonical(e));
    appData_ = platform::appDataFolders(Scanner::canonical(platform::homeFolder()));
    minSize_ = std::max<int64_t>(options.minSize, 1);
    if (options.kinds) {
      wantedKinds_.fill(false);
      for (FileEntry::Kind k : *options.kinds) wantedKinds_[static_cast<std::size_t>(k)] = true;
    }
    realUid_ = getuid();
  }

  WalkResult run(const std::vector<std::string>& roots) {
    std::vector<std::string> existing;
    std::vector<std::string> missing;
    for (const std::string& root : roots) {
      std::string path = Scanner::canonical(root);
      platform::FileFacts facts;
      if (platform::fileFacts(path, facts, /*followLinks=*/true) == 0) existing.push_back(path);
      else missing.push_back(path);
    }
    result_.stats.missingRoots = missing;
    if (roots.empty()) return std::move(result_);
    if (existing.empty()) {
      Scanner::validateRoot(missing.front());
      throw ZwilError("Folder not found: " + missing.front());  // it vanished meanwhile
    }
    for (const std::string& root : existing) Scanner::validateRoot(root);

    std::vector<std::pair<std::size_t, std::string>> ordered;
    for (std::string& root : existing)
      ordered.emplace_back(platform::graphemeCount(root), std::move(root));
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<std::string> taken;
    for (const auto& [length, root] : ordered) {
      bool covered = std::any_of(taken.begin(), taken.end(), [&](const std::string& t) {
        return Scanner::isAtOrUnder(root, t);
      });
      if (covered) continue;
      taken.push_back(root);
      walkRoot(root);
    }
    return std::move(result_);
  }

 private:
  // Pre-order, as a directory enumerator goes: each entry in listing order, and a folder's
  // subtree right where the folder's entry comes.
  void walkRoot(const std::string& root) {
    UnreadableBox box;
    box_ = &box;
    platform::Descriptor fd(platform::openFolder(AT_FDCWD, root.c_str()));
    throwIfCancelled(cancelled_);
    if (!fd.open()) {
      // Counted and named like any folder below a root that cannot be opened.
      box.add(root);
      countUnreadable(box);
      box_ = nullptr;
      return;
    }
    if (!platform::isValidUtf8(root)) {
      // No path below it could be stored faithfully.
      ++result_.stats.skippedUnreadable;
      box_ = nullptr;
      return;
    }
    rootExcluded_ = std::any_of(excluded_.begin(), excluded_.end(), [&](const std::string& e) {
      return Scanner::isAtOrUnder(root, e);
    });

    ListingPrefetch prefetch(root, prefetchRules(), readAhead_);
    prefetch_ = &prefetch;
    const auto start = Clock::now();
    if (listing_.read(fd.get()) != 0) box.add(root);
    started_ = prefetch.listed(Clock::now() - start, listing_.entries().size());
    push(std::move(fd), root, root);

    while (depth_ > 0) {
      if (std::exchange(started_, false)) aheadOfStack();
      const std::size_t top = depth_ - 1;
      Frame& frame = stack_[top];
      if (frame.next == frame.entries.size()) {
        pop();
        continue;
      }
      const Frame::Entry e = frame.entries[frame.next++];
      const std::string_view name = frame.nameOf(e);
      if (!options_.includeHidden && Scanner::isHiddenName(name)) continue;
      item(top, name, e.type);
      throwIfCancelled(cancelled_);
    }

    countUnreadable(box);
    box_ = nullptr;
    prefetch_ = nullptr;
  }

  // The unreadable folders of the root just walked, each once.
  void countUnreadable(const UnreadableBox& box) {
    for (const std::string& p : box.paths) {
      auto& list = result_.stats.unreadableFolders;
      if (std::find(list.begin(), list.end(), p) != list.end()) continue;
      ++result_.stats.skippedUnreadable;
      if (list.size() < kMaxListedPaths) list.push_back(p);
    }
  }

  // Makes the folder just listed (into listing_) the walk's current one. Frames are kept for
  // reuse, with their buffers, as the walk goes up and down.
  void push(platform::Descriptor fd, std::string path, std::string name) {
    if (depth_ == stack_.size()) stack_.emplace_back();
    Frame& frame = stack_[depth_++];
    frame.fd = std::move(fd);
    frame.ascii = isAscii(path);
    frame.path = std::move(path);
    frame.name = std::move(name);
    frame.take(listing_.entries());
  }

  void pop() {
    Frame& frame = stack_[--depth_];
    frame.fd.reset();
  }

  // Every folder still to enter, the next first.
  void aheadOfStack() {
    for (std::size_t i = 0; i < depth_; ++i) handAhead(stack_[i]);
  }

  // The folders after the current entry of `frame` that the walk may enter, for the read-ahead.
  void handAhead(const Frame& frame) {
    std::vector<std::string> names;
    for (std::size_t i = frame.next; i < frame.entries.size(); ++i) {
      const Frame::Entry& e = frame.entries[i];
      if (e.type != FolderListing::Type::directory) continue;
      const std::string_view name = frame.nameOf(e);
      if (!options_.includeHidden && Scanner::isHiddenName(name)) continue;
      if (!options_.includeProjects && contains(kDevFolderNames, name)) continue;
      if (folderRule(frame.path + "/" + std::string(name), name) == FolderRule::enter)
        names.emplace_back(name);
    }
    prefetch_->ahead(frame.path, names);
  }

  // The folder rules that need no path, for the read-ahead: it may go further than the walk but
  // not into what the walk leaves out by name or by project markers.
  ListingPrefetch::Rules prefetchRules() const {
    const bool projects = options_.includeProjects;
    ListingPrefetch::Rules rules;
    rules.includeHidden = options_.includeHidden;
    rules.enters = [projects](std::string_view name) {
      return platform::isValidUtf8(name) && !contains(kPackageExts, lowerExtension(name)) &&
             (projects || !contains(kDevFolderNames, name));
    };
    rules.entersBelow = [projects](const std::vector<FolderListing::Entry>& entries) {
      return projects || !mayBeProject(entries);
    };
    return rules;
  }

  // The open descriptor of stack_[i], opening it again through its nearest open ancestor when
  // it was closed to save descriptors. -1 when that fails.
  int descriptorOf(std::size_t i) {
    if (stack_[i].fd.open()) return stack_[i].fd.get();
    std::size_t j = i;
    while (j > 0 && !stack_[j - 1].fd.open()) --j;
    platform::Descriptor at;
    if (j == 0) {
      at = platform::Descriptor(platform::openFolder(AT_FDCWD, stack_[0].path.c_str()));
      j = 1;
    } else {
      at = platform::Descriptor(platform::openFolder(stack_[j - 1].fd.get(), stack_[j].name.c_str()));
      ++j;
    }
    for (; at.open() && j <= i; ++j)
      at = platform::Descriptor(platform::openFolder(at.get(), stack_[j].name.c_str()));
    stack_[i].fd = std::move(at);
    return stack_[i].fd.get();
  }

  void limitOpenFolders() {
    std::size_t open = 0;
    for (std::size_t i = 0; i < depth_; ++i) open += stack_[i].fd.open();
    for (std::size_t i = 0; open > kMaxOpenFolders && i < depth_; ++i) {
      if (stack_[i].fd.open()) {
        stack_[i].fd.reset();
        --open;
      }
    }
  }

  // The folder rules that need the folder itself (a dependency folder's name, project markers,
  // whether it can be opened, searched and listed); a folder that passes becomes the current one.
  void enter(int parentFd, std::string name, std::string path) {
    if (!options_.includeProjects && contains(kDevFolderNames, name)) {
      skipProject(std::move(path));  // by name alone: a dependency folder is not even opened
      return;
    }
    const auto start = Clock::now();
    platform::Descriptor fd(parentFd >= 0 ? platform::openFolder(parentFd, name.c_str()) : -1);
    int readError = fd.open() ? listing_.read(fd.get()) : 0;
    if (prefetch_->listed(Clock::now() - start, fd.open() ? listing_.entries().size() : 0))
      started_ = true;
    if (!options_.includeProjects && isProject(parentFd, fd.open(), name)) {
      skipProject(std::move(path));
      return;
    }
    if (parentFd < 0 || faccessat(parentFd, name.c_str(), R_OK | X_OK, 0) != 0 || !fd.open()) {
      box_->add(path);
      return;
    }
    if (readError) box_->add(path);
    if (listing_.entries().empty()) return;
    push(std::move(fd), std::move(path), std::move(name));
    if (!started_ && prefetch_->running()) handAhead(stack_[depth_ - 1]);
    limitOpenFolders();
  }

  void skipProject(std::string path) {
    ++result_.stats.skippedProjects;
    if (result_.stats.projectFolders.size() < kMaxListedPaths)
      result_.stats.projectFolders.push_back(std::move(path));
  }

  // The project markers, found in the current listing when the folder could be opened, else
  // probed by name.
  bool isProject(int parentFd, bool listed, const std::string& name) {
    if (listed) {
      const auto& entries = listing_.entries();
      for (std::string_view marker : kProjectMarkers) {
        for (const auto& e : entries) {
          if (e.name != marker) continue;
          if (e.type != FolderListing::Type::symlink) return true;
          std::string probe = name + "/" + std::string(marker);
          platform::FileFacts facts;
          if (platform::fileFacts(parentFd, probe.c_str(), facts, true) == 0) return true;
        }
      }
      for (const auto& e : entries)
        if (endsWith(e.name, kXcodeProject)) return true;
      return false;
    }
    if (parentFd < 0) return false;
    for (std::string_view marker : kProjectMarkers) {
      std::string probe = name + "/" + std::string(marker);
      platform::FileFacts facts;
      if (platform::fileFacts(parentFd, probe.c_str(), facts, true) == 0) return true;
    }
    return false;  // an unlistable folder shows no .xcodeproj
  }

  // The item rules for entry `name` of stack_[at]; a folder that passes is entered.
  void item(std::size_t at, std::string_view name, FolderListing::Type type) {
    const int dirFd = descriptorOf(at);
    platform::FileFacts facts;
    bool haveFacts = false;
    if (type == FolderListing::Type::unknown) {
      if (dirFd < 0 || platform::fileFacts(dirFd, name.data(), facts) != 0) {
        ++result_.stats.skippedUnreadable;
        return;
      }
      haveFacts = true;
      switch (facts.type) {
        case platform::FileType::regular: type = FolderListing::Type::regular; break;
        case platform::FileType::directory: type = FolderListing::Type::directory; break;
        case platform::FileType::symlink: type = FolderListing::Type::symlink; break;
        case platform::FileType::other: type = FolderListing::Type::other; break;
      }
    }
    switch (type) {
      case FolderListing::Type::symlink: ++result_.stats.skippedSymlinks; return;
      case FolderListing::Type::directory: folder(at, dirFd, name); return;
      case FolderListing::Type::regular:
        file(stack_[at], dirFd, name, haveFacts ? &facts : nullptr);
        return;
      default: return;
    }
  }

  enum class FolderRule { enter, unreadable, package, excluded };

  // The folder rules that need only the name and path (a name that is not UTF-8, application
  // data, an excluded folder, a package).
  FolderRule folderRule(const std::string& path, std::string_view name) const {
    if (!platform::isValidUtf8(name)) return FolderRule::unreadable;  // nothing below it can be stored
    for (const std::string& a : appData_)
      if (Scanner::samePath(path, a)) return FolderRule::package;
    for (const std::string& e : excluded_)
      if (Scanner::isAtOrUnder(path, e)) return FolderRule::excluded;
    if (contains(kPackageExts, lowerExtension(name))) return FolderRule::package;
    return FolderRule::enter;
  }

  void folder(std::size_t at, int dirFd, std::string_view name) {
    std::string path = stack_[at].path + "/" + std::string(name);
    switch (folderRule(path, name)) {
      case FolderRule::unreadable: ++result_.stats.skippedUnreadable; return;
      case FolderRule::package: ++result_.stats.skippedPackages; return;
      case FolderRule::excluded: ++result_.stats.skippedExcluded; return;
      case FolderRule::enter: break;
    }
    prefetch_->entering(path);
    enter(dirFd, std::string(name), std::move(path));
  }

  void file(const Frame& frame, int dirFd, std::string_view name, const platform::FileFacts* known) {
    // An excluded root is still listed, so its subfolders count as excluded, but none of its own
    // files is taken.
    if (rootExcluded_) return;
    platform::FileFacts facts;
    if (known) facts = *known;
    else if (dirFd < 0 || platform::fileFacts(dirFd, name.data(), facts) != 0) {
      ++result_.stats.skippedUnreadable;
      return;
    }
    if (facts.type != platform::FileType::regular) return;  // changed since it was listed
    const int64_t size = static_cast<int64_t>(facts.size);
    if (size < minSize_) return;
    const std::string ext = lowerExtension(name);
    const FileEntry::Kind kind = kindOfExtension(ext);
    if (options_.kinds && !wantedKinds_[static_cast<std::size_t>(kind)]) return;
    const bool asciiName = isAscii(name);
    if (!asciiName && !platform::isValidUtf8(name)) {
      ++result_.stats.skippedUnreadable;  // a stored path must name this very file
      return;
    }
    if (!seen_.insert(DeviceInode{facts.device, facts.inode})) {
      ++result_.stats.hardlinks;
      return;
    }
    if (!readable(dirFd, name, facts)) {
      ++result_.stats.skippedUnreadable;
      return;
    }
    FileEntry entry;
    entry.path.reserve(frame.path.size() + 1 + name.size());
    entry.path.append(frame.path).append(1, '/').append(name);
    entry.size = size;
    entry.inode = facts.inode;
    entry.device = static_cast<int32_t>(static_cast<uint32_t>(facts.device));
    entry.created = facts.createdMillis ? dateFromMillis(*facts.createdMillis) : kDistantPast;
    entry.modified = facts.modifiedMillis ? dateFromMillis(*facts.modifiedMillis) : kDistantPast;
    entry.kind = kind;
    entry.cloudSync = cloudProvider(entry.path, asciiName && frame.ascii);
    entry.localVolume = !(mounts_.hasNetworkMounts() &&
                          mounts_.isNetworkDevice(facts.deviceMajor, facts.deviceMinor));
    result_.files.push_back(std::move(entry));
    ++result_.stats.files;
  }

  // access(R_OK) for every file would double the system calls of the walk. The owner's read
  // bit decides for the owner (ACLs keep it in step with the owner entry), so only other cases
  // ask the kernel, and so does every file on a file system that checks access itself.
  bool readable(int dirFd, std::string_view name, const platform::FileFacts& facts) const {
    if (facts.uid == realUid_ && (facts.mode & S_IRUSR) &&
        !mounts_.decidesAccessItself(facts.deviceMajor, facts.deviceMinor))
      return true;
    return faccessat(dirFd, name.data(), R_OK, 0) == 0;
  }

  static std::optional<std::string> cloudProvider(const std::string& path, bool ascii) {
    // Markers are ASCII, but a combining mark after one changes its composed form.
    const std::string composed = ascii ? std::string() : Scanner::comparable(path);
    const std::string_view text = ascii ? std::string_view(path) : std::string_view(composed);
    // Every marker begins with "/": one pass over the slashes finds them all; the table's order
    // then decides between them.
    unsigned found = 0;
    for (std::size_t slash = text.find('/'); slash != std::string_view::npos;
         slash = text.find('/', slash + 1)) {
      const std::string_view rest = text.substr(slash);
      if (rest.size() < 2) break;
      for (std::size_t i = 0; i < std::size(kCloudMarkers); ++i) {
        const std::string_view marker = kCloudMarkers[i].first;
        if (rest[1] == marker[1] && rest.substr(0, marker.size()) == marker) found |= 1u << i;
      }
    }
    if (found == 0) return std::nullopt;
    for (std::size_t i = 0; i < std::size(kCloudMarkers); ++i)
      if (found & (1u << i)) return std::string(kCloudMarkers[i].second);
    return std::nullopt;
  }

  const ScanOptions& options_;
  const Cancelled& cancelled_;
  const platform::MountTable& mounts_;
  const ListingPrefetch::Start readAhead_;
  std::vector<std::string> excluded_;
  std::vector<std::string> appData_;
  int64_t minSize_ = 1;
  std::array<bool, 4> wantedKinds_{true, true, true, true};
  uid_t realUid_ = 0;
  SeenFiles seen_;
  FolderListing listing_;
  std::vector<Frame> stack_;  // [0, depth_) is the path from the root to the current folder
  std::size_t depth_ = 0;
  UnreadableBox* box_ = nullptr;
  ListingPrefetch* prefetch_ = nullptr;
  bool started_ = false;  // the read-ahead has just started: hand it the folders to come
  bool rootExcluded_ = false;
  WalkResult result_;
};

}  // namespace

WalkResult walkWithMounts(const std::vector<std::string>& roots, const ScanOptions& options,
                          const Cancelled& cancelled, const platform::MountTable& mounts,
                          ListingPrefetch::Start readAhead) {
  return Walker(options, cancelled, mounts, readAhead).run(roots);
}

WalkResult Scanner::walk(const std::vector<std::string>& roots, const ScanOptions& options,
                         const Cancelled& cancelled) {
  return walkWithMounts(roots, options, cancelled, platform::MountTable::current());
}

}  // namespace zwil
