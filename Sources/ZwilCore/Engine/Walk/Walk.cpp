#include "ZwilCore/Engine/Walk/Walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

#include "Platform/Ascii.h"
#include "Platform/FileFacts.h"
#include "Platform/FolderListing.h"
#include "Platform/MountTable.h"
#include "Platform/Unicode.h"
#include "ZwilCore/Engine/DescriptorBudget.h"
#include "ZwilCore/Engine/Walk/FileKinds.h"
#include "ZwilCore/Engine/Walk/FolderRules.h"
#include "ZwilCore/Engine/Walk/FolderScan.h"
#include "ZwilCore/Engine/Walk/FolderScanPool.h"
#include "ZwilCore/Engine/Walk/SeenFiles.h"
#include "ZwilCore/Engine/WorkerCount.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil {

namespace {

using platform::FolderListing;
using Folder = FolderScanPool::Folder;
using Reason = UncheckedFolder::Reason;

constexpr std::pair<std::string_view, std::string_view> kCloudMarkers[] = {
    {"/Library/CloudStorage/Dropbox", "Dropbox"},
    {"/Dropbox/", "Dropbox"},
    {"/Library/CloudStorage/OneDrive", "OneDrive"},
    {"/OneDrive", "OneDrive"},
    {"/Library/CloudStorage/GoogleDrive", "Google Drive"},
    {"/Google Drive/", "Google Drive"},
    {"/Library/Mobile Documents/", "iCloud Drive"},
    {"/Library/CloudStorage/Box", "Box"}};

// Deep trees would otherwise hold one descriptor per level; past this many, the shallowest but the
// root are closed and opened again (through their nearest open ancestor) when they are needed.
constexpr std::size_t kMaxOpenFolders = 64;
// The walk's own units of the descriptor budget, taken before it opens anything: the root, kept
// throughout, and two more, so that it can always open a folder through its parent, whatever the
// readers hold. The folders it keeps open beyond those come out of the budget one by one.
constexpr std::size_t kOwnDescriptors = 3;
// Workers reading folders beside the walk; more stop paying off once the walk's own thread is
// what the others wait for.
constexpr unsigned kMaxReaders = 6;

constexpr const char* kCancelled = "Scan cancelled.";

void throwIfCancelled(const Stop& cancelled) {
  if (stopped(cancelled)) throw ZwilError(kCancelled);
}

// Why a folder that could not be opened was not checked: the process's own limit on open files,
// which waiting did not lift, is not the folder's permissions.
Reason reasonOf(int openError) {
  return outOfDescriptors(openError) ? Reason::tooManyOpen : Reason::unreadable;
}

// A folder being walked: its scan, and the next entry to take.
struct Frame {
  FolderScan scan;
  FolderScanPool::DirRef dir;  // open while the walk or the folders below it need it
  std::string path;
  std::string name;  // its own name inside the parent, to open it again
  uint64_t order = 0;  // where it comes in the walk (FolderScanPool::orderBelow)
  int orderBits = 0;
  FolderScanPool::Folders below;  // handed to the pool's workers, in the walk's order
  std::size_t nextBelow = 0;
  std::size_t next = 0;
  bool ascii = false;  // the path is plain ASCII, so its composed form is itself
};

class Walker {
 public:
  Walker(const ScanOptions& options, const Stop& cancelled, const platform::MountTable& mounts,
         unsigned readers)
      : options_(options),
        cancelled_(cancelled),
        mounts_(mounts),
        rules_(options, mounts),
        readers_(readers) {
    if (options.kinds) {
      wantedKinds_.fill(false);
      for (FileEntry::Kind k : *options.kinds) wantedKinds_[static_cast<std::size_t>(k)] = true;
    }
  }

  WalkListing run(const std::vector<std::string>& roots) {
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
      Scanner::validateRoot(missing.front(), mounts_);
      throw ZwilError("Folder not found: " + missing.front());  // it vanished meanwhile
    }
    for (const std::string& root : existing) Scanner::validateRoot(root, mounts_);

    std::vector<std::pair<std::size_t, std::string>> ordered;
    for (std::string& root : existing)
      ordered.emplace_back(platform::graphemeCount(root), std::move(root));
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<std::string> taken;
    for (const auto& entry : ordered) {
      const std::string& root = entry.second;  // clang 14 cannot capture a binding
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
  // subtree right where the folder's entry comes. The pool reads folders ahead on other threads;
  // every decision that depends on order (hard links, counts, the lists) is made here.
  void walkRoot(const std::string& root) {
    DescriptorBudget& budget = DescriptorBudget::process();
    budget.fit();
    if (!budget.take(kOwnDescriptors, cancelled_)) throw ZwilError(kCancelled);
    struct Own {
      DescriptorBudget& budget;
      std::size_t units;
      ~Own() { budget.give(units); }
    } own{budget, kOwnDescriptors};
    platform::Descriptor fd =
        retrying([&] { return platform::openFolder(AT_FDCWD, root.c_str()); });
    throwIfCancelled(cancelled_);
    // A folder that can be listed but not searched gives names without facts: like any folder
    // below a root that cannot be opened, it is counted and named, not entered. No path below a
    // root whose name is not UTF-8 could be stored faithfully.
    if (!platform::isValidUtf8(root)) {
      unchecked(root, Reason::undecodable);
      return;
    }
    if (!fd.open() || faccessat(fd.get(), ".", R_OK | X_OK, 0) != 0) {
      unchecked(root, fd.open() ? Reason::unreadable : reasonOf(fd.error()));
      return;
    }
    rootExcluded_ = rules_.excludes(root);

    FolderScanPool pool(rules_, readers_, budget);
    pool_ = &pool;
    // The frames hold the pool's folders and descriptors: they go before the pool does.
    struct Leave {
      Walker& walker;
      ~Leave() { walker.leavePool(); }
    } leave{*this};
    // An excluded root is still listed, so its subfolders count as excluded, but none of its own
    // files is taken.
    if (!spare_.read(fd.get(), root, rules_, /*statFiles=*/!rootExcluded_, listing_, cancelled_))
      throw ZwilError(kCancelled);
    spare_.project = false;  // a root is walked whatever it holds
    if (spare_.vanished) {
      unchecked(root, Reason::removed);
      return;
    }
    if (spare_.readError) unchecked(root, Reason::unreadable);
    FolderScanPool::DirRef dir = pool.hold(std::move(fd));  // with one of the walk's own units
    --own.units;
    pool.offer(root, 0, 0, dir, std::string(), spare_, spareBelow_);
    push(std::move(dir), root, root, 0, 0);

    while (depth_ > 0) {
      const std::size_t top = depth_ - 1;
      Frame& frame = stack_[top];
      if (frame.next == frame.scan.entries.size()) {
        pop();
        continue;
      }
      const std::size_t at = frame.next++;
      if (!rules_.passesOver(frame.scan.nameOf(frame.scan.entries[at]))) item(top, at);
      throwIfCancelled(cancelled_);
    }
  }

  // Lets go of everything the frames hold of the pool, which is about to end.
  void leavePool() {
    for (Frame& frame : stack_) {
      frame.dir.reset();
      frame.below.clear();
    }
    spareBelow_.clear();
    depth_ = 0;
    pool_ = nullptr;
  }

  // A folder not checked, counted and named once however often the walk meets it: a folder
  // found both unreadable and cut short, or reached from two roots.
  void unchecked(const std::string& path, Reason why) {
    result_.unchecked.note(result_.stats, path, why);
  }

  // Makes the folder just read (in spare_, the folders below it in spareBelow_) the walk's
  // current one. Frames and their buffers are kept for reuse as the walk goes up and down.
  void push(FolderScanPool::DirRef dir, const std::string& path, std::string_view name,
            uint64_t order, int orderBits) {
    if (depth_ == stack_.size()) stack_.emplace_back();
    Frame& frame = stack_[depth_++];
    std::swap(frame.scan, spare_);
    std::swap(frame.below, spareBelow_);
    frame.dir = std::move(dir);
    frame.ascii = platform::isAscii(path);
    frame.path.assign(path);
    frame.name.assign(name);
    frame.order = order;
    frame.orderBits = orderBits;
    frame.nextBelow = 0;
    frame.next = 0;
    limitOpenFolders(kMaxOpenFolders);
  }

  void pop() {
    Frame& frame = stack_[--depth_];
    frame.dir.reset();
    for (std::size_t i = frame.nextBelow; i < frame.below.size(); ++i)
      pool_->release(frame.below[i]);
    frame.below.clear();
  }

  // The open descriptor of stack_[i], opening it again through its nearest open ancestor when
  // it is not open (the root always is): kept for the folders below when the budget allows (and
  // then also held in `held`, as the walk may let go of its own folders while it waits), else in
  // `scratch`. -1 when that fails, with the open's errno in `error`.
  int descriptorOf(std::size_t i, platform::Descriptor& scratch, FolderScanPool::DirRef& held,
                   int& error) {
    held = stack_[i].dir;
    if (held) return held->get();
    std::size_t j = i;
    while (!stack_[j - 1].dir) --j;
    const FolderScanPool::DirRef ancestor = stack_[j - 1].dir;
    const int from = ancestor->get();
    platform::Descriptor at =
        retrying([&] { return platform::openFolder(from, stack_[j].name.c_str()); });
    for (++j; at.open() && j <= i; ++j)
      at = retrying([&] { return platform::openFolder(at.get(), stack_[j].name.c_str()); });
    if (!at.open()) {
      error = at.error();
      return -1;
    }
    held = pool_->keep(at);
    if (!held) {
      scratch = std::move(at);
      return scratch.get();
    }
    stack_[i].dir = held;
    limitOpenFolders(kMaxOpenFolders);
    return held->get();
  }

  // Closes the walk's hold on the shallowest open folders but the root, past `most` open.
  void limitOpenFolders(std::size_t most) {
    std::size_t open = 0;
    for (std::size_t i = 1; i < depth_; ++i) open += stack_[i].dir != nullptr;
    for (std::size_t i = 1; open > most && i + 1 < depth_; ++i) {
      if (stack_[i].dir) {
        stack_[i].dir.reset();
        --open;
      }
    }
  }

  // The result of `open`, tried again while it fails for want of a descriptor (the program's own
  // limit, not the folder's permissions), after letting go of the folders the walk holds.
  template <class Open>
  platform::Descriptor retrying(const Open& open) {
    platform::Descriptor fd = openWaitingForDescriptors(
        open, [this] { limitOpenFolders(0); }, cancelled_);
    if (!fd.open() && outOfDescriptors(fd.error())) throwIfCancelled(cancelled_);
    return fd;
  }

  // The nearest of stack_[0..at] still open, and the path from it to the folder `name` inside
  // stack_[at].
  std::pair<FolderScanPool::DirRef, std::string> nearestOpen(std::size_t at,
                                                             const std::string& name) const {
    std::size_t j = at;
    while (!stack_[j].dir) --j;
    std::string rel;
    for (std::size_t k = j + 1; k <= at; ++k) rel.append(stack_[k].name).append(1, '/');
    rel.append(name);
    return {stack_[j].dir, std::move(rel)};
  }

  // The scan of a folder the walk reached, in spare_ (the folders below it in spareBelow_):
  // taken from the pool's worker that read it, or read here, opened as the workers open it, else
  // (past a mount point, say) from the parent folder, from which the folders below it are then
  // handed to the workers. Its descriptor, when kept, in `dir`. False when it could not be opened;
  // then it is already noted.
  bool scanOf(std::size_t at, Folder* handed, const std::string& name, const std::string& path,
              uint64_t order, int orderBits, FolderScanPool::DirRef& dir) {
    platform::Descriptor fd;
    if (handed) {
      const FolderScanPool::Taken taken = pool_->take(*handed, cancelled_);
      if (taken == FolderScanPool::Taken::cancelled) {
        pool_->release(handed);
        throw ZwilError(kCancelled);
      }
      if (taken == FolderScanPool::Taken::read) {
        std::swap(spare_, handed->scan);
        std::swap(spareBelow_, handed->below);
        dir = std::move(handed->self);
        pool_->release(handed);
        return true;
      }
      fd = retrying([&] { return FolderScanPool::open(*handed); });
      pool_->release(handed);
    }
    if (!fd.open()) {
      platform::Descriptor scratch;  // the parent, when it cannot be kept
      FolderScanPool::DirRef held;
      int error = 0;
      const int parentFd = descriptorOf(at, scratch, held, error);
      if (parentFd >= 0) {
        fd = retrying([&] { return platform::openFolder(parentFd, name.c_str()); });
        error = fd.error();
      }
      if (!fd.open()) {
        platform::FileFacts facts;
        if (parentFd >= 0 && platform::fileFacts(parentFd, name.c_str(), facts) == ENOENT)
          unchecked(path, Reason::removed);  // listed, then removed
        else if (!options_.includeProjects && FolderRules::isProjectByName(parentFd, name))
          skipProject(path);
        else unchecked(path, reasonOf(error));
        return false;
      }
    }
    if (!spare_.read(fd.get(), path, rules_, /*statFiles=*/true, listing_, cancelled_))
      throw ZwilError(kCancelled);
    dir = pool_->keep(fd);
    if (dir) {
      pool_->offer(path, order, orderBits, dir, std::string(), spare_, spareBelow_);
    } else {
      fd.reset();
      const auto [base, rel] = nearestOpen(at, name);
      pool_->offer(path, order, orderBits, base, rel, spare_, spareBelow_);
    }
    return true;
  }

  // The rules that need the folder itself (project markers, whether it can be opened, searched
  // and listed); a folder that passes becomes the current one.
  void enter(std::size_t at, std::size_t index, const std::string& name, const std::string& path) {
    Frame& parent = stack_[at];
    // The folders handed to the readers come in entry order: those before this entry are ones the
    // walk did not enter. A folder is taken only for its own entry; one the readers did not choose
    // is read here.
    Folder* handed = nullptr;
    while (parent.nextBelow < parent.below.size() && parent.below[parent.nextBelow]->index < index)
      pool_->release(parent.below[parent.nextBelow++]);
    if (parent.nextBelow < parent.below.size() && parent.below[parent.nextBelow]->index == index)
      handed = parent.below[parent.nextBelow++];
    const auto [order, orderBits] = handed
                                        ? std::pair(handed->order, handed->bits)
                                        : FolderScanPool::orderBelow(parent.order, parent.orderBits,
                                                                     static_cast<uint32_t>(index));
    FolderScanPool::DirRef dir;
    if (!scanOf(at, handed, name, path, order, orderBits, dir)) return;
    const auto dropBelow = [this] {
      for (Folder* f : spareBelow_) pool_->release(f);
      spareBelow_.clear();
    };
    if (spare_.vanished) {
      unchecked(path, Reason::removed);
      return dropBelow();
    }
    if (!options_.includeProjects && spare_.project) {
      skipProject(path);
      return dropBelow();
    }
    if (!spare_.searchable) {
      unchecked(path, Reason::unreadable);
      return dropBelow();
    }
    if (spare_.readError) unchecked(path, Reason::unreadable);
    if (spare_.entries.empty()) return dropBelow();
    push(std::move(dir), path, name, order, orderBits);
  }

  void skipProject(const std::string& path) {
    ++result_.stats.skippedProjects;
    if (result_.stats.projectFolders.size() < kMaxListedFolders)
      result_.stats.projectFolders.push_back(path);
  }

  // The item rules for entry `index` of stack_[at]; a folder that passes is entered.
  void item(std::size_t at, std::size_t index) {
    const FolderScan& scan = stack_[at].scan;
    const FolderScan::Entry& e = scan.entries[index];
    if ((e.type == FolderListing::Type::directory || e.type == FolderListing::Type::regular) &&
        stack_[at].path.size() + 1 + e.length >= PATH_MAX) {
      // No other step can open a path this long (open fails with ENAMETOOLONG): the folder
      // that holds it is named with that reason, not left silent.
      unchecked(stack_[at].path, Reason::tooLong);
      return;
    }
    switch (e.type) {
      case FolderListing::Type::unknown: ++result_.stats.skippedUnreadable; return;  // no facts
      case FolderListing::Type::symlink: ++result_.stats.skippedSymlinks; return;
      case FolderListing::Type::directory: folder(at, index, e); return;
      case FolderListing::Type::regular: file(stack_[at], e); return;
      default: return;
    }
  }

  void folder(std::size_t at, std::size_t index, const FolderScan::Entry& e) {
    // Kept in the walk's own strings, which no folder needs to allocate again.
    std::string& name = folderName_;
    std::string& path = folderPath_;
    name.assign(stack_[at].scan.nameOf(e));
    path.assign(stack_[at].path).append(1, '/').append(name);
    switch (e.rule) {
      case FolderRules::Folder::unreadable:
        // Its name cannot be stored: named, with that reason, as a folder not checked.
        unchecked(path, Reason::undecodable);
        return;
      case FolderRules::Folder::package: ++result_.stats.skippedPackages; return;
      case FolderRules::Folder::excluded: ++result_.stats.skippedExcluded; return;
      case FolderRules::Folder::dependency: skipProject(path); return;
      case FolderRules::Folder::enter: break;
    }
    enter(at, index, name, path);
  }

  void file(const Frame& frame, const FolderScan::Entry& e) {
    if (rootExcluded_) return;
    if (!e.hasFacts) {
      ++result_.stats.skippedUnreadable;
      return;
    }
    const FolderScan::Facts& facts = frame.scan.facts[e.factsAt];
    if (facts.type != platform::FileType::regular) return;  // changed since it was listed
    const int64_t size = static_cast<int64_t>(facts.size);
    if (size < rules_.minSize()) return;
    const std::string_view name = frame.scan.nameOf(e);
    const std::string ext = lowerExtension(name);
    const FileEntry::Kind kind = kindOfExtension(ext);
    if (options_.kinds && !wantedKinds_[static_cast<std::size_t>(kind)]) return;
    const bool asciiName = platform::isAscii(name);
    if (!asciiName && !platform::isValidUtf8(name)) {
      // A stored path must name this very file: it is named with the items not checked instead.
      unchecked(std::string(frame.path).append(1, '/').append(name), Reason::undecodable);
      return;
    }
    if (!seen_.insert(DeviceInode{facts.device, facts.inode})) {
      ++result_.stats.hardlinks;
      return;
    }
    if (!e.accessible) {
      ++result_.stats.skippedUnreadable;
      return;
    }
    WalkedFiles::Facts f;
    f.size = size;
    f.inode = facts.inode;
    f.device = platform::recordedDevice(facts.device);
    f.created = facts.created;
    f.modified = facts.modified;
    f.exactTimes = facts.exactTimes;
    f.kind = kind;
    f.localVolume = !(mounts_.hasNetworkMounts() &&
                      mounts_.isNetworkDevice(major(facts.device), minor(facts.device)));
    const std::string_view path = result_.files.add(frame.path, name, f);
    const std::string_view provider = cloudProvider(path, asciiName && frame.ascii);
    if (!provider.empty()) result_.files.setCloudSync(provider);
    ++result_.stats.files;
  }

  // The sync provider whose folder holds `path`; empty for none.
  static std::string_view cloudProvider(std::string_view path, bool ascii) {
    // Markers are ASCII, but a combining mark after one changes its composed form.
    const std::string composed = ascii ? std::string() : Scanner::comparable(path);
    const std::string_view text = ascii ? path : std::string_view(composed);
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
    for (std::size_t i = 0; i < std::size(kCloudMarkers); ++i)
      if (found & (1u << i)) return kCloudMarkers[i].second;
    return {};
  }

  const ScanOptions& options_;
  const Stop& cancelled_;
  const platform::MountTable& mounts_;
  const FolderRules rules_;
  const unsigned readers_;
  std::array<bool, 4> wantedKinds_{true, true, true, true};
  SeenFiles seen_;
  FolderListing listing_;
  std::vector<Frame> stack_;  // [0, depth_) is the path from the root to the current folder
  FolderScan spare_;          // the scan of the folder being entered, then a spent one
  std::string folderName_;    // of the folder met
  std::string folderPath_;
  FolderScanPool::Folders spareBelow_;
  std::size_t depth_ = 0;
  FolderScanPool* pool_ = nullptr;
  bool rootExcluded_ = false;
  WalkListing result_;
};

}  // namespace

unsigned defaultWalkReaders() { return std::min(kMaxReaders, usableCpus() - 1); }

WalkListing walkListingWithMounts(const std::vector<std::string>& roots, const ScanOptions& options,
                                  const Stop& cancelled, const platform::MountTable& mounts,
                                  unsigned readers) {
  return Walker(options, cancelled, mounts, readers).run(roots);
}

WalkResult walkWithMounts(const std::vector<std::string>& roots, const ScanOptions& options,
                          const Stop& cancelled, const platform::MountTable& mounts,
                          unsigned readers) {
  WalkListing listing = walkListingWithMounts(roots, options, cancelled, mounts, readers);
  return WalkResult{.files = listing.files.takeEntries(),
                    .stats = std::move(listing.stats),
                    .unchecked = std::move(listing.unchecked)};
}

WalkListing walkListing(const std::vector<std::string>& roots, const ScanOptions& options,
                        const Stop& cancelled) {
  return walkListingWithMounts(roots, options, cancelled, platform::MountTable::current(),
                               defaultWalkReaders());
}

WalkResult Scanner::walk(const std::vector<std::string>& roots, const ScanOptions& options,
                         const Stop& cancelled) {
  return walkWithMounts(roots, options, cancelled, platform::MountTable::current(),
                        defaultWalkReaders());
}

}  // namespace zwil
