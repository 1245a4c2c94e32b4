#pragma once
// Reads the folders of one root ahead of the walk, on worker threads (internal). The workers take
// folders in the walk's own order (the nearest ahead first); the walk takes each folder's scan as
// it gets there, and a folder no worker has started yet it reads itself, so it never waits for a
// folder that is only queued, and its results do not depend on the workers. Workers reach
// folders only through a descriptor the walk opened, never through a symbolic link, and never
// across a mount point: the walk reads such a folder itself and hands it in as a new base.
//
// Thread-safety: every member function is called from the walking thread only.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Platform/Descriptor.h"
#include "Platform/FolderListing.h"
#include "ZwilCore/Engine/Progress.h"
#include "ZwilCore/Engine/Walk/FolderRules.h"
#include "ZwilCore/Engine/Walk/FolderScan.h"

namespace zwil {

class FolderScanPool {
 public:
  // A folder the workers open relative paths from: the root, or a folder the walk reached
  // across a mount point.
  struct Base {
    std::shared_ptr<const platform::Descriptor> fd;
    std::size_t keyLength = 0;  // of the folder's key plus its "/", 0 for the root

    // Opens the folder `key` below this base.
    platform::Descriptor open(const std::string& key) const;
  };
  // Where a folder comes in the walk: the index of its entry in each folder from the root down.
  // Compared as sequences, they order folders as the walk reaches them.
  using Place = std::vector<uint32_t>;

  // One folder handed to the workers, shared by the walk and the worker that reads it.
  struct Folder;
  // The folders below one folder that the walk will enter, in its order.
  using Folders = std::vector<std::shared_ptr<Folder>>;

  // `root` as the walk uses it; `threads` workers (none: the walk reads every folder itself).
  FolderScanPool(const std::string& root, const FolderRules& rules, unsigned threads);
  ~FolderScanPool();
  FolderScanPool(const FolderScanPool&) = delete;
  FolderScanPool& operator=(const FolderScanPool&) = delete;

  // The folder's key: its path relative to the root ("" for the root).
  std::string keyOf(std::string_view path) const;

  // Hands the workers the subfolders the walk will enter of the folder `key` at `place`, whose
  // scan this is, reached from `base`. None without workers.
  Folders offer(const std::string& key, const Place& place, const Base& base,
                const FolderScan& scan);

  // What the walk gets for a folder it reaches.
  struct Taken {
    // The folder's scan when a worker read it; nothing when no worker has started it or it could
    // not be opened from its base: the walk then reads it itself.
    std::optional<FolderScan> scan;
    Folders below;           // the folders below it, with its scan
    bool cancelled = false;  // `cancelled` answered true while the walk waited for a worker
  };
  // The scan of `folder`, waiting for a worker that is reading it and asking `cancelled`
  // meanwhile.
  Taken take(Folder& folder, const Stop& cancelled);

  // The root, opened by the pool.
  const Base& rootBase() const { return rootBase_; }

 private:
  struct Later {
    bool operator()(const std::shared_ptr<Folder>& a, const std::shared_ptr<Folder>& b) const;
  };

  void work();
  // Reads `folder` and lists the folders below it, on a worker.
  void read(Folder& folder, platform::FolderListing& listing,
            const std::function<bool()>& stopping) const;
  // The folders below `key` the walk enters.
  static Folders children(const std::string& key, const Place& place, const Base& base,
                          const FolderScan& scan);
  // With the mutex held: queues `folders`; wakes workers for all but `keep` of them.
  void queue(const Folders& folders, std::size_t keep);

  const std::string root_;
  const FolderRules& rules_;
  Base rootBase_;
  std::mutex mutex_;              // guards the queue and idle_, and the wake-ups
  std::condition_variable wake_;  // for the workers: work, room or the end
  std::condition_variable done_;  // for the walk: a folder read
  std::priority_queue<std::shared_ptr<Folder>, Folders, Later> queue_;  // the nearest first
  // Waking a thread costs more than reading a small folder: only the waiting are woken.
  unsigned idle_ = 0;                       // workers waiting
  std::atomic<bool> walkWaits_ = false;     // the walk waits for a scan
  std::atomic<std::size_t> readAhead_ = 0;  // scans being read or done and not yet taken
  std::atomic<bool> stop_ = false;
  std::vector<std::jthread> threads_;
};

// Tests only: called on a worker with a folder's key before the worker reads it, where the walk
// may come to wait for it.
inline void (*beforeWorkerReadsForTests)(const std::string& key) = nullptr;

}  // namespace zwil
