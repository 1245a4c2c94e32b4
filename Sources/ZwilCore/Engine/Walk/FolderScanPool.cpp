#include "ZwilCore/Engine/Walk/FolderScanPool.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <system_error>

#include "Platform/FolderListing.h"

namespace zwil {

namespace {

// Scans read and not yet taken, past which the workers wait for the walk: enough to keep them
// busy, little enough that a tree's listings never pile up in memory. They start again once
// half of them are taken.
constexpr std::size_t kMaxReadAhead = 512;
// How often a walk waiting for a worker asks whether it was cancelled.
constexpr auto kCancelPoll = std::chrono::milliseconds(20);
// Folders a worker takes from the queue at a time: most folders of a tree of small files are
// read in microseconds, and taking the queue's lock for each of them costs about as much.
constexpr std::size_t kBatch = 8;
// Folders the workers keep open for the folders below them: at most this many, and half of the
// descriptor budget, so that the rest stays free for the folders being read. Past that, a folder
// is opened from an ancestor still open.
constexpr std::size_t kMaxKeptDirs = 256;
// Records a thread takes from the pool's spares at a time, and the walk gives back at a time.
constexpr std::size_t kRecordBatch = 64;
// A waiting walk first looks again this many times: a folder is mostly read in microseconds,
// less than a sleep and a wake cost.
constexpr int kSpins = 2000;
// A record whose scan held more entries than this gives its buffers back when it is reused.
constexpr std::size_t kKeptEntries = 4096;

enum State : int { queued, claimed, reading, done };

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

int keptDirsAllowed(const DescriptorBudget& budget) {
  return static_cast<int>(std::min(kMaxKeptDirs, budget.size() / 2));
}

}  // namespace

FolderScanPool::Dir::Dir(platform::Descriptor fd, DescriptorBudget& budget, std::atomic<int>* kept)
    : fd_(std::move(fd)), budget_(budget), kept_(kept) {}

FolderScanPool::Dir::~Dir() {
  fd_.reset();  // closed before its unit is given back
  if (kept_) kept_->fetch_sub(1, std::memory_order_relaxed);
  budget_.give();
}

std::pair<uint64_t, int> FolderScanPool::orderBelow(uint64_t order, int bits, uint32_t index) {
  // Index i as v = i + 1 of n bits: n - 1 ones, a zero, then v's low n - 1 bits. A shorter
  // code compares lower, and codes of one length compare as their values.
  const uint64_t v = std::min<uint64_t>(index, (1u << 20) - 2) + 1;
  const int n = static_cast<int>(std::bit_width(v));
  const int length = 2 * n - 1;
  const uint64_t low = (uint64_t{1} << (n - 1)) - 1;
  const uint64_t code = (low << n) | (v & low);
  if (bits >= 64) return {order, 64};
  if (bits + length <= 64) return {order | (code << (64 - bits - length)), bits + length};
  return {order | (code >> (bits + length - 64)), 64};
}

FolderScanPool::FolderScanPool(const FolderRules& rules, unsigned threads, DescriptorBudget& budget)
    : rules_(rules),
      budget_(budget),
      maxKeptDirs_(keptDirsAllowed(budget)),
      ending_([this] { return stop_.load(std::memory_order_relaxed); }) {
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

FolderScanPool::DirRef FolderScanPool::hold(platform::Descriptor fd) {
  return std::make_shared<const Dir>(std::move(fd), budget_, nullptr);
}

FolderScanPool::DirRef FolderScanPool::keep(platform::Descriptor& fd) {
  if (!budget_.tryTake()) return nullptr;
  return hold(std::move(fd));
}

platform::Descriptor FolderScanPool::open(const Folder& folder) {
  return platform::openFolderBeneath(folder.base->get(), folder.rel.c_str());
}

FolderScanPool::Folder* FolderScanPool::make() {
  if (!free_.empty()) {
    Folder* f = free_.back();
    free_.pop_back();
    return f;
  }
  return &records_.emplace_back();
}

void FolderScanPool::recycle(Folder* folder) {
  folder->base.reset();
  folder->self.reset();
  folder->below.clear();
  folder->opened = false;
  folder->taken = false;
  if (folder->scan.entries.capacity() > kKeptEntries) folder->scan = FolderScan();
  folder->state.store(queued, std::memory_order_relaxed);
  free_.push_back(folder);
}

void FolderScanPool::offer(const std::string& path, uint64_t order, int depthBits,
                           const DirRef& base, const std::string& rel, const FolderScan& scan,
                           Folders& into) {
  if (threads_.empty() || !base || !scan.entersBelow(rules_)) return;
  std::vector<Folder*> fresh;
  children(path, order, depthBits, base, rel, scan, into, walkSpare_, fresh);
  if (fresh.empty()) return;
  std::lock_guard lock(mutex_);
  queue(fresh, 0);
}

void FolderScanPool::children(const std::string& path, uint64_t order, int bits, const DirRef& base,
                              const std::string& rel, const FolderScan& scan, Folders& into,
                              std::vector<Folder*>& spare, std::vector<Folder*>& fresh) {
  const auto enters = [](std::string_view name, bool e) {
    return workerEntersForTests ? workerEntersForTests(name, e) : e;
  };
  std::size_t count = 0;
  for (const FolderScan::Entry& e : scan.entries) count += enters(scan.nameOf(e), e.enters);
  if (spare.size() < count) {
    std::lock_guard lock(mutex_);
    while (spare.size() < count + kRecordBatch) spare.push_back(make());
  }
  for (std::size_t i = 0; i < scan.entries.size(); ++i) {
    const FolderScan::Entry& e = scan.entries[i];
    if (!enters(scan.nameOf(e), e.enters)) continue;
    Folder* folder = spare.back();
    spare.pop_back();
    fresh.push_back(folder);
    folder->index = static_cast<uint32_t>(i);
    std::tie(folder->order, folder->bits) = orderBelow(order, bits, folder->index);
    folder->refs.store(2, std::memory_order_relaxed);  // the queue and the walk
    folder->base = base;
    const std::string_view name = scan.nameOf(e);
    if (rel.empty()) folder->rel.assign(name);
    else folder->rel.assign(rel).append(1, '/').append(name);
    folder->path.assign(path).append(1, '/').append(name);
    into.push_back(folder);
  }
}

void FolderScanPool::queue(const std::vector<Folder*>& folders, std::size_t keep) {
  for (Folder* f : folders) {
    queue_.emplace_back(f->order, f);
    std::push_heap(queue_.begin(), queue_.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  }
  const std::size_t wake =
      std::min<std::size_t>(folders.size() - std::min(keep, folders.size()), idle_);
  for (std::size_t i = 0; i < wake; ++i) wake_.notify_one();
}

FolderScanPool::Taken FolderScanPool::take(Folder& folder, const platform::Stop& cancelled) {
  folder.taken = true;
  int state = folder.state.load(std::memory_order_acquire);
  if (state == queued && folder.state.compare_exchange_strong(state, claimed))
    return Taken::notRead;
  for (int i = 0; i < kSpins && state == reading; ++i) {
    relax();
    state = folder.state.load(std::memory_order_acquire);
  }
  if (state == reading) {
    if (walkWaitsForTests) walkWaitsForTests();
    std::unique_lock lock(mutex_);
    walkWaits_ = true;  // before the state is looked at again: a worker then sees it
    while (folder.state.load() == reading) {
      done_.wait_for(lock, kCancelPoll);
      // The stop test is the caller's code: the workers must not wait on it for their lock.
      lock.unlock();
      const bool stop = platform::stopped(cancelled);
      lock.lock();
      if (stop) {
        walkWaits_ = false;
        return Taken::cancelled;
      }
    }
    walkWaits_ = false;
  }
  leftReadAhead();
  return folder.opened ? Taken::read : Taken::notRead;
}

void FolderScanPool::leftReadAhead() {
  if (readAhead_.fetch_sub(1) - 1 == kMaxReadAhead / 2) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < std::min<std::size_t>(idle_, queue_.size()); ++i)
      wake_.notify_one();
  }
}

void FolderScanPool::release(Folder* folder) {
  // A folder passed without being taken that a worker started no longer counts as read ahead.
  int state = queued;
  if (!folder->taken && !folder->state.compare_exchange_strong(state, claimed)) leftReadAhead();
  if (folder->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  released_.push_back(folder);
  if (released_.size() < kRecordBatch) return;
  std::lock_guard lock(mutex_);
  for (Folder* f : released_) recycle(f);
  released_.clear();
}

void FolderScanPool::work() {
  platform::FolderListing listing;
  std::vector<Folder*> batch;
  std::vector<Folder*> fresh;     // made while reading the batch, queued after it
  std::vector<Folder*> finished;  // read, to give back
  std::vector<Folder*> spare;     // records to make the folders below of
  const auto later = [](const auto& a, const auto& b) { return a.first > b.first; };
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!fresh.empty()) {
      queue(fresh, 1);  // this worker goes on to the first of them itself
      fresh.clear();
    }
    for (Folder* f : finished)
      if (f->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) recycle(f);
    finished.clear();
    ++idle_;
    wake_.wait(lock, [this] { return stop_ || (!queue_.empty() && readAhead_ < kMaxReadAhead); });
    --idle_;
    if (stop_) return;
    batch.clear();
    while (batch.size() < kBatch && !queue_.empty()) {
      std::pop_heap(queue_.begin(), queue_.end(), later);
      Folder* folder = queue_.back().second;
      queue_.pop_back();
      int state = queued;
      if (folder->state.compare_exchange_strong(state, reading)) batch.push_back(folder);
      else if (folder->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) recycle(folder);
    }
    readAhead_ += batch.size();
    lock.unlock();

    for (Folder* folder : batch) {
      if (beforeWorkerReadsForTests) beforeWorkerReadsForTests(folder->path);
      read(*folder, listing, spare, fresh);
      folder->state.store(done);
      if (walkWaits_) {
        std::lock_guard relock(mutex_);
        done_.notify_one();
      }
      finished.push_back(folder);
    }
    lock.lock();
  }
}

void FolderScanPool::read(Folder& folder, platform::FolderListing& listing,
                          std::vector<Folder*>& spare, std::vector<Folder*>& fresh) {
  // Never waits for a unit: the units come back as the walk goes on, and the walk may be waiting
  // for this very folder.
  if (!budget_.tryTake()) return;
  platform::Descriptor fd = open(folder);
  if (!fd.open()) {
    budget_.give();
    return;
  }
  folder.opened = true;
  folder.scan.read(fd.get(), folder.path, rules_, /*statFiles=*/true, listing, ending_);
  const auto& entries = folder.scan.entries;
  const bool below =
      folder.scan.entersBelow(rules_) &&
      std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.enters; });
  // The folders below are opened from this one while the workers may keep it, else from its
  // base.
  if (below && keptDirs_.fetch_add(1, std::memory_order_relaxed) < maxKeptDirs_) {
    folder.self = std::make_shared<const Dir>(std::move(fd), budget_, &keptDirs_);
  } else {
    if (below) keptDirs_.fetch_sub(1, std::memory_order_relaxed);
    fd.reset();
    budget_.give();
  }
  if (!below) return;
  if (folder.self)
    children(folder.path, folder.order, folder.bits, folder.self, std::string(), folder.scan,
             folder.below, spare, fresh);
  else
    children(folder.path, folder.order, folder.bits, folder.base, folder.rel, folder.scan,
             folder.below, spare, fresh);
}

}  // namespace zwil
