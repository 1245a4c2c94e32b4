#include "ZwilCore/Engine/Walk/ListingPrefetch.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <bit>

#include "Platform/FileFacts.h"
#include "ZwilCore/Engine/Walk/Scanner.h"

namespace zwil {

namespace {

// Enough readers to keep a disk's queue busy while the walker works through what is cached.
constexpr unsigned kThreads = 4;
// How far below the folders handed in the workers go on their own.
constexpr unsigned kMaxDepth = 2;
// Folders waiting beyond this many are the furthest ahead and are dropped.
constexpr std::size_t kMaxQueued = 1024;
// A listing slower than this (plus a little per entry) may have waited for the disk; so many of
// the last eight do before the workers start.
constexpr auto kSlowListing = std::chrono::microseconds(30);
constexpr auto kSlowPerEntry = std::chrono::nanoseconds(500);
constexpr int kSlowToStart = 3;
// On a busy machine a warm listing is often that slow too (the walker waited for a CPU), and then
// the workers would only list every folder a second time: a slow listing counts only when the
// walking thread also went to sleep (for a disk or a network file system) or read blocks from
// storage since the last one.
long waitsSoFar() {
  rusage usage{};
  if (::getrusage(RUSAGE_THREAD, &usage) != 0) return 0;
  return usage.ru_inblock + usage.ru_nvcsw;
}

// Files looked up between checks for the end of the walk.
constexpr std::size_t kStopCheck = 64;

}  // namespace

ListingPrefetch::ListingPrefetch(const std::string& root, Rules rules, Start start)
    : start_(start),
      rootLength_(root.size()),
      rules_(std::move(rules)),
      rootFd_(platform::openFolder(AT_FDCWD, root.c_str())),
      waitsSeen_(waitsSoFar()) {}

ListingPrefetch::~ListingPrefetch() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  threads_.clear();  // joins
}

bool ListingPrefetch::listed(std::chrono::steady_clock::duration took, std::size_t entries) {
  if (started_ || start_ == Start::never || !rootFd_.open()) return false;
  bool slow = took > kSlowListing + kSlowPerEntry * static_cast<int64_t>(entries);
  if (slow && start_ == Start::whenSlow) {
    const long waits = waitsSoFar();
    slow = waits != waitsSeen_;
    waitsSeen_ = waits;
  }
  recentSlow_ = (recentSlow_ << 1 | (slow ? 1u : 0u)) & 0xFFu;
  if (start_ == Start::whenSlow && std::popcount(recentSlow_) < kSlowToStart) return false;
  started_ = true;
  for (unsigned i = 0; i < kThreads; ++i) threads_.emplace_back([this] { work(); });
  return true;
}

void ListingPrefetch::ahead(std::string_view parent, std::span<const std::string> names) {
  if (!started_ || names.empty() || parent.size() < rootLength_) return;
  // Relative to the root: "name" for the root's own folders, else "a/b/name".
  std::string base(parent.substr(std::min(parent.size(), rootLength_ + 1)));
  if (!base.empty()) base += '/';
  {
    std::lock_guard lock(mutex_);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      std::string relative = base + *it;
      if (queued_.insert(relative).second) queue_.push_front({std::move(relative), 0});
    }
    while (queue_.size() > kMaxQueued) queue_.pop_back();
  }
  wake_.notify_all();
}

void ListingPrefetch::entering(std::string_view path) {
  if (!started_ || path.size() <= rootLength_ + 1) return;
  const std::string_view relative = path.substr(rootLength_ + 1);
  std::lock_guard lock(mutex_);
  if (!queue_.empty() && queue_.front().relative == relative) queue_.pop_front();
}

bool ListingPrefetch::warm(int rootFd, const std::string& relative, bool includeHidden,
                           platform::FolderListing& listing,
                           const std::function<bool()>& stopping) {
  platform::Descriptor fd(platform::openFolderBeneath(rootFd, relative.c_str()));
  if (!fd.open()) return false;
  listing.read(fd.get());
  std::size_t looked = 0;
  for (const platform::FolderListing::Entry& e : listing.entries()) {
    using Type = platform::FolderListing::Type;
    // A large folder must not hold up the end of the walk.
    if (stopping && ++looked % kStopCheck == 0 && stopping()) break;
    if (e.type != Type::regular && e.type != Type::unknown) continue;
    if (!includeHidden && Scanner::isHiddenName(e.name)) continue;
    platform::FileFacts facts;
    platform::fileFacts(fd.get(), e.name.data(), facts);
  }
  return true;
}

void ListingPrefetch::work() {
  platform::FolderListing listing;
  std::vector<std::string> below;
  for (;;) {
    Item item;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    const auto stopping = [this] {
      std::lock_guard lock(mutex_);
      return stop_;
    };
    if (!warm(rootFd_.get(), item.relative, rules_.includeHidden, listing, stopping)) continue;
    if (item.depth >= kMaxDepth || !rules_.entersBelow(listing.entries())) continue;
    below.clear();
    for (const platform::FolderListing::Entry& e : listing.entries()) {
      if (e.type != platform::FolderListing::Type::directory) continue;
      if (!rules_.includeHidden && Scanner::isHiddenName(e.name)) continue;
      if (rules_.enters(e.name)) below.push_back(item.relative + "/" + std::string(e.name));
    }
    if (below.empty()) continue;
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      for (auto it = below.rbegin(); it != below.rend(); ++it)
        if (queued_.insert(*it).second) queue_.push_front({std::move(*it), item.depth + 1});
      while (queue_.size() > kMaxQueued) queue_.pop_back();
    }
    wake_.notify_all();
  }
}

}  // namespace zwil
