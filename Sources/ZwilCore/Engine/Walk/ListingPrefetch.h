#pragma once
// Warms the kernel's caches for the folders a walk of one root is about to enter: worker threads
// list each folder (and look up its files) ahead of the walker, which still makes every call it
// made before, so what it sees does not change; on a cold cache its calls then find the folder
// blocks and inodes already read. Folders are reached only from the root's own descriptor,
// never through a symbolic link or out of the root.
//
// The workers start only once the walker's own listings show the disk is being read (slow, and
// the walking thread sleeping or reading blocks from storage meanwhile): on a warm cache they
// would only list every folder a second time.
//
// Thread-safety: the constructor, `listed`, `ahead`, `running`, `entering` and the destructor
// are called from the walking thread only.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "Platform/FolderListing.h"

namespace zwil {

class ListingPrefetch {
 public:
  // Which subfolders of a listed folder the workers may go on to on their own: false for the
  // folder's entry, or for all of them, when the walk would not enter them.
  struct Rules {
    bool includeHidden = false;
    std::function<bool(std::string_view name)> enters;
    std::function<bool(const std::vector<platform::FolderListing::Entry>&)> entersBelow;
  };

  // When the workers start: `whenSlow` is the walk's own choice; tests pin the other two.
  enum class Start { never, whenSlow, always };

  // `root` as the walk uses it.
  ListingPrefetch(const std::string& root, Rules rules, Start start);
  ~ListingPrefetch();
  ListingPrefetch(const ListingPrefetch&) = delete;
  ListingPrefetch& operator=(const ListingPrefetch&) = delete;

  // The walker listed a folder of `entries` entries in `took`. True when this starts the
  // read-ahead: the walker then hands in every folder it has still to enter.
  bool listed(std::chrono::steady_clock::duration took, std::size_t entries);

  // The folders `parent` (the root or a folder under it) will be entered through, in the order
  // they will be entered; they go before every folder handed in earlier, as the walk enters
  // them (and everything below them) first. Ignored until the read-ahead has started.
  void ahead(std::string_view parent, std::span<const std::string> names);

  // The read-ahead has started (so `ahead` is worth calling).
  bool running() const { return started_; }

  // The walker is about to enter `path`: warming it now would come too late.
  void entering(std::string_view path);

  // Lists the folder at `relative` below the open folder `rootFd` into `listing` and looks up
  // its files (until `stopping` returns true), without following a symbolic link or leaving
  // `rootFd`. False when it cannot be opened.
  static bool warm(int rootFd, const std::string& relative, bool includeHidden,
                   platform::FolderListing& listing, const std::function<bool()>& stopping = {});

 private:
  struct Item {
    std::string relative;
    unsigned depth;  // levels below a folder the walker handed in
  };

  void work();

  const Start start_;
  uint32_t recentSlow_ = 0;  // one bit a listing, the latest lowest; walker thread only
  bool started_ = false;     // walker thread only
  const std::size_t rootLength_;
  const Rules rules_;
  platform::Descriptor rootFd_;
  long waitsSeen_;  // the walker's sleeps and blocks read as of the last slow listing; walker only
  std::mutex mutex_;  // guards queue_, queued_ and stop_
  std::condition_variable wake_;
  std::deque<Item> queue_;  // the nearest first
  std::unordered_set<std::string> queued_;
  bool stop_ = false;
  std::vector<std::jthread> threads_;
};

}  // namespace zwil
