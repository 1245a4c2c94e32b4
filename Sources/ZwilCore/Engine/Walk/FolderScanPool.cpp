#include "ZwilCore/Engine/Walk/FolderScanPool.h"

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "Platform/FolderListing.h"

namespace zwil {

namespace {

// Scans read and not yet taken, past which the workers wait for the walk: enough to keep them
// busy, little enough that a tree's listings never pile up in memory. They start again once
// half of them are taken.
constexpr std::size_t kMaxReadAhead = 2048;
// How often a walk waiting for a worker asks whether it was cancelled.
constexpr auto kCancelPoll = std::chrono::milliseconds(20);
// Folders a worker takes from the queue at a time: most folders of a tree of small files are
// read in microseconds, and taking the queue's lock for each of them costs about as much.
constexpr std::size_t kBatch = 4;

enum State : int { queued, claimed, reading, done };

}  // namespace

// The walk finds a folder through its parent's list and moves its scan out once `state` says
// done, without the pool's lock; the worker writes the scan before it says so.
struct FolderScanPool::Folder {
  std::atomic<int> state = queued;  // a worker or the walk claims it; done once read
  std::string key;
  Place place;
  Base base;
  std::optional<FolderScan> scan;  // absent when it could not be opened
  Folders below;
};

platform::Descriptor FolderScanPool::Base::open(const std::string& key) const {
  return platform::openFolderBeneath(fd->get(), key.c_str() + keyLength);
}

bool FolderScanPool::Later::operator()(const std::shared_ptr<Folder>& a,
                                       const std::shared_ptr<Folder>& b) const {
  return a->place > b->place;
}

FolderScanPool::FolderScanPool(const std::string& root, const FolderRules& rules, unsigned threads)
    : root_(root), rules_(rules) {
  rootBase_.fd =
      std::make_shared<const platform::Descriptor>(platform::openFolder(AT_FDCWD, root.c_str()));
  try {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // Out of threads: the walk reads what the others do not.
  }
}

FolderScanPool::~FolderScanPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  threads_.clear();  // joins
}

std::string FolderScanPool::keyOf(std::string_view path) const {
  return path.size() > root_.size() ? std::string(path.substr(root_.size() + 1)) : std::string();
}

FolderScanPool::Folders FolderScanPool::offer(const std::string& key, const Place& place,
                                              const Base& base, const FolderScan& scan) {
  if (threads_.empty() || !scan.entersBelow(rules_)) return {};
  Folders folders = children(key, place, base, scan);
  std::lock_guard lock(mutex_);
  queue(folders, 0);
  return folders;
}

FolderScanPool::Folders FolderScanPool::children(const std::string& key, const Place& place,
                                                 const Base& base, const FolderScan& scan) {
  Folders folders;
  for (std::size_t i = 0; i < scan.entries.size(); ++i) {
    const FolderScan::Entry& e = scan.entries[i];
    if (!e.enters) continue;
    auto folder = std::make_shared<Folder>();
    folder->place.reserve(place.size() + 1);
    folder->place = place;
    folder->place.push_back(static_cast<uint32_t>(i));
    if (key.empty()) folder->key = scan.nameOf(e);
    else folder->key.append(key).append(1, '/').append(scan.nameOf(e));
    folder->base = base;
    folders.push_back(std::move(folder));
  }
  return folders;
}

void FolderScanPool::queue(const Folders& folders, std::size_t keep) {
  for (const auto& f : folders) queue_.push(f);
  const std::size_t wake =
      std::min<std::size_t>(folders.size() - std::min(keep, folders.size()), idle_);
  for (std::size_t i = 0; i < wake; ++i) wake_.notify_one();
}

FolderScanPool::Taken FolderScanPool::take(Folder& folder, const Stop& cancelled) {
  Taken taken;
  int state = folder.state.load(std::memory_order_acquire);
  if (state == queued && folder.state.compare_exchange_strong(state, claimed)) return taken;
  if (state == reading) {
    std::unique_lock lock(mutex_);
    walkWaits_ = true;  // before the state is looked at again: a worker then sees it
    while (folder.state.load() == reading) {
      done_.wait_for(lock, kCancelPoll);
      if (stopped(cancelled)) {
        walkWaits_ = false;
        taken.cancelled = true;
        return taken;
      }
    }
    walkWaits_ = false;
  }
  taken.below = std::move(folder.below);
  taken.scan = std::move(folder.scan);
  if (readAhead_.fetch_sub(1) - 1 == kMaxReadAhead / 2) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < std::min<std::size_t>(idle_, queue_.size()); ++i)
      wake_.notify_one();
  }
  return taken;
}

void FolderScanPool::work() {
  platform::FolderListing listing;
  const auto stopping = [this] { return stop_.load(std::memory_order_relaxed); };
  std::vector<std::shared_ptr<Folder>> batch;
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [this] { return stop_ || (!queue_.empty() && readAhead_ < kMaxReadAhead); });
    --idle_;
    if (stop_) return;
    batch.clear();
    while (batch.size() < kBatch && !queue_.empty()) {
      std::shared_ptr<Folder> folder = queue_.top();
      queue_.pop();
      int state = queued;
      if (folder->state.compare_exchange_strong(state, reading)) batch.push_back(std::move(folder));
    }
    readAhead_ += batch.size();
    lock.unlock();

    for (const std::shared_ptr<Folder>& folder : batch) {
      if (beforeWorkerReadsForTests) beforeWorkerReadsForTests(folder->key);
      read(*folder, listing, stopping);
      if (!folder->below.empty()) {
        std::lock_guard relock(mutex_);
        queue(folder->below, 1);  // this worker goes on to the first of them itself
      }
      folder->state.store(done);
      if (walkWaits_) {
        std::lock_guard relock(mutex_);
        done_.notify_one();
      }
    }
    lock.lock();
  }
}

void FolderScanPool::read(Folder& folder, platform::FolderListing& listing,
                          const std::function<bool()>& stopping) const {
  const platform::Descriptor fd = folder.base.open(folder.key);
  if (!fd.open()) return;
  folder.scan.emplace();
  folder.scan->read(fd.get(), root_ + "/" + folder.key, rules_, /*statFiles=*/true, listing,
                    stopping);
  if (folder.scan->entersBelow(rules_))
    folder.below = children(folder.key, folder.place, folder.base, *folder.scan);
}

}  // namespace zwil
