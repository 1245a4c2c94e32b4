#pragma once
// Reads the folders of one root ahead of the walk, on worker threads (internal). The workers take
// folders in the walk's own order (the nearest ahead first); the walk takes each folder's scan as
// it gets there, and a folder no worker has started yet it reads itself, so it never waits for a
// folder that is only queued, and its results do not depend on the workers.
//
// A folder handed to the workers is a record (Folder) in one of four states: queued, claimed (the
// walk reads it itself), reading (a worker has it) and done. Two hold it: the queue, until a
// worker takes it from there, and the walk, through its parent's list of folders below, until it
// takes or passes it; the last to let go gives the record back, with its buffers, for reuse. The
// record carries the index of its entry in the parent's scan, and the walk takes it only for that
// entry.
//
// Descriptors: a folder is opened from its base, an open ancestor (Dir), by its path from there,
// never through a symbolic link and never across a mount point (the walk reads such a folder
// itself and hands it in as a new base). A Dir closes when the last record or frame holding it
// lets go; a worker's folder that is not kept closes as soon as it is read. Every descriptor comes
// out of one DescriptorBudget, a unit taken before the open: the walk takes a few of its own at
// its start; a worker that finds no unit free leaves the folder to the walk rather than wait (the
// units come back only as the walk goes on); the workers keep at most half of the budget open for
// the folders below, and past that open a folder from its nearest kept ancestor.
//
// Thread-safety: every member function is called from the walking thread only. The stop a worker
// reads with is the pool's own end; the caller's stop is asked only on the walking thread.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Descriptor.h"
#include "Platform/FolderListing.h"
#include "ZwilCore/Engine/DescriptorBudget.h"
#include "ZwilCore/Engine/Progress.h"
#include "ZwilCore/Engine/Walk/FolderRules.h"
#include "ZwilCore/Engine/Walk/FolderScan.h"

namespace zwil {

class FolderScanPool {
 public:
  // An open folder that folders below it are opened from, holding one unit of the descriptor
  // budget; closed, and the unit given back, when the last holder lets go.
  class Dir {
   public:
    Dir(platform::Descriptor fd, DescriptorBudget& budget, std::atomic<int>* kept);
    ~Dir();
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    int get() const { return fd_.get(); }

   private:
    platform::Descriptor fd_;
    DescriptorBudget& budget_;
    std::atomic<int>* kept_;  // the readers' count of folders they keep, or none
  };
  using DirRef = std::shared_ptr<const Dir>;

  // One folder handed to the workers; the walk reaches it through its parent's list.
  struct Folder;
  // The folders below one folder that the walk will enter, in its order.
  using Folders = std::vector<Folder*>;

  // `threads` workers (none: the walk reads every folder itself), whose descriptors come out of
  // `budget`.
  FolderScanPool(const FolderRules& rules, unsigned threads, DescriptorBudget& budget);
  ~FolderScanPool();
  FolderScanPool(const FolderScanPool&) = delete;
  FolderScanPool& operator=(const FolderScanPool&) = delete;

  // Keeps the open folder `fd`, whose unit of the budget is already taken, as a Dir.
  DirRef hold(platform::Descriptor fd);
  // Keeps the open folder `fd`, opened by the walk, for the folders below it, with a unit of its
  // own; none when the budget is spent, and then `fd` stays the caller's.
  DirRef keep(platform::Descriptor& fd);

  // Hands the workers the subfolders the walk will enter of the folder at `path`, whose scan
  // this is, which the walk read itself. They are opened from `base` by `rel` followed by their
  // names (`rel` empty when `base` is the folder itself). `order` is where the folder comes in
  // the walk (see `orderBelow`). None without workers; else `into` receives them.
  void offer(const std::string& path, uint64_t order, int depthBits, const DirRef& base,
             const std::string& rel, const FolderScan& scan, Folders& into);

  // What the walk gets for a folder it reaches.
  enum class Taken {
    read,      // a worker read it: its scan and the folders below are in the Folder
    notRead,   // the walk reads it itself (no worker started it, or it could not be opened)
    cancelled  // `cancelled` answered true while the walk waited for a worker
  };
  // Waits for a worker that is reading `folder`, asking `cancelled` meanwhile.
  Taken take(Folder& folder, const platform::Stop& cancelled);
  // The walk is done with `folder` (taken or not); no access to it afterwards.
  void release(Folder* folder);

  // Opens `folder` from its base, as the workers do. Not open when that fails.
  static platform::Descriptor open(const Folder& folder);

  // The walk's order of the folder at `index` below one at `order`, which used `bits` of it:
  // order-preserving codes of each level's index, one after the other; past 64 bits, folders
  // tie, which costs nothing but read-ahead that is a little less near.
  static std::pair<uint64_t, int> orderBelow(uint64_t order, int bits, uint32_t index);

 private:
  void work();
  // Reads `folder` and lists the folders below it, on a worker; leaves it for the walk when no
  // descriptor is to be had.
  void read(Folder& folder, platform::FolderListing& listing, std::vector<Folder*>& spare,
            std::vector<Folder*>& fresh);
  // The folders the walk enters below the folder at `path` whose scan this is, each opened from
  // `base` by `rel`/its name, made of the calling thread's `spare` records, appended to `into`
  // and to `fresh` (to queue).
  void children(const std::string& path, uint64_t order, int bits, const DirRef& base,
                const std::string& rel, const FolderScan& scan, Folders& into,
                std::vector<Folder*>& spare, std::vector<Folder*>& fresh);
  // With the mutex held.
  Folder* make();
  void recycle(Folder* folder);
  void queue(const std::vector<Folder*>& folders, std::size_t keep);
  // A scan read ahead was taken or passed: the workers may read more.
  void leftReadAhead();

  const FolderRules& rules_;
  DescriptorBudget& budget_;
  const int maxKeptDirs_;          // by the workers, so that some units stay free for reading
  std::atomic<int> keptDirs_ = 0;  // by the workers
  std::mutex mutex_;              // guards the queue, the records and idle_, and the wake-ups
  std::condition_variable wake_;  // for the workers: work, room or the end
  std::condition_variable done_;  // for the walk: a folder read
  // The queue: a heap of (order, folder), the nearest first.
  std::vector<std::pair<uint64_t, Folder*>> queue_;
  std::deque<Folder> records_;      // every Folder made; addresses stay put
  std::vector<Folder*> free_;       // records given back
  std::vector<Folder*> released_;   // given back by the walk, handed to `free_` in batches
  std::vector<Folder*> walkSpare_;  // records the walk makes folders of
  // Waking a thread costs more than reading a small folder: only the waiting are woken.
  unsigned idle_ = 0;                       // workers waiting
  std::atomic<bool> walkWaits_ = false;     // the walk waits for a scan
  std::atomic<std::size_t> readAhead_ = 0;  // scans being read or done and not yet taken
  std::atomic<bool> stop_ = false;
  const platform::Stop ending_;  // the workers' stop: the pool is ending (stop_)
  std::vector<std::jthread> threads_;
};

// The fields the walk reads once `take` says so.
struct FolderScanPool::Folder {
  std::atomic<int> state{0};
  std::atomic<int> refs{0};  // the queue and the walk
  uint32_t index = 0;        // of its entry in the parent's scan
  uint64_t order = 0;
  int bits = 0;      // of `order` used
  DirRef base;       // what it is opened from
  std::string rel;   // its path from `base`
  std::string path;  // as the walk names it
  bool opened = false;
  bool taken = false;  // by the walk (its thread only)
  FolderScan scan;
  DirRef self;    // the folder itself, kept open for the folders below it, or none
  Folders below;  // the folders below it the walk enters
};

// Tests only: called on a worker with a folder's path before the worker reads it, where the walk
// may come to wait for it.
inline void (*beforeWorkerReadsForTests)(const std::string& path) = nullptr;
// Tests only: the workers' choice of whether to enter the entry `name`, which the walk would or
// would not (`enters`) enter, to show that the walk never takes a folder it did not choose.
inline bool (*workerEntersForTests)(std::string_view name, bool enters) = nullptr;
// Tests only: called on the walking thread when it starts to wait for a worker.
inline void (*walkWaitsForTests)() = nullptr;

}  // namespace zwil
