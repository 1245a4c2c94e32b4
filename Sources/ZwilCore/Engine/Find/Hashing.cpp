#include "ZwilCore/Engine/Find/Hashing.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <new>

#include "Platform/Descriptor.h"
#include "Platform/Stop.h"
#include "ZwilCore/Engine/DescriptorBudget.h"
#include "ZwilCore/Engine/WorkerCount.h"

namespace zwil::Hashing {
namespace {

// What one reading thread reuses from file to file. The buffer grows to the largest read asked
// so far, so a thread that only reads small files or heads never holds a whole chunk.
struct ThreadState {
  std::unique_ptr<unsigned char[]> buffer;
  size_t capacity = 0;
  Sha256 sha;

  unsigned char* room(size_t bytes) {
    if (bytes > capacity) {
      buffer = std::make_unique_for_overwrite<unsigned char[]>(bytes);
      capacity = bytes;
    }
    return buffer.get();
  }
};

ThreadState& threadState() {
  thread_local ThreadState state;
  return state;
}

std::string hex(const unsigned char* bytes, unsigned length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(length * 2, '0');
  for (unsigned i = 0; i < length; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0f];
  }
  return out;
}

}  // namespace

struct Access {
  static const Sha256& state(const HeadState& s) { return *s.state_; }
  // A state that cannot be kept only costs the whole-file digest a read from the start.
  static void keep(HeadState& s, const Sha256& from, int64_t bytes) {
    if (!s.state_) s.state_.reset(new (std::nothrow) Sha256);
    if (!s.state_) {
      s.reset();
      return;
    }
    *s.state_ = from;
    s.bytes_ = bytes;
  }
};

std::optional<Digest> sha256Bytes(const char* path, const Request& request,
                                  const std::atomic<bool>* abandon) {
  // The file's descriptor comes out of the readers' budget: waited for, as the others give theirs
  // back whatever this thread does.
  DescriptorBudget& budget = DescriptorBudget::process();
  const platform::Stop abandoned = [abandon] {
    return abandon && abandon->load(std::memory_order_relaxed);
  };
  if (!budget.take(1, abandoned)) return std::nullopt;
  struct Unit {
    DescriptorBudget& budget;
    ~Unit() { budget.give(); }
  } unit{budget};  // given back after the file is closed
  // O_NONBLOCK: a pipe put where a walked file was must not hang the scan; it does nothing for
  // regular files.
  const auto open = [path] {
    return platform::Descriptor::opened(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  };
  const platform::Descriptor file = openWaitingForDescriptors(
      open, [] {}, abandoned);
  if (!file.open()) return std::nullopt;

  ThreadState& state = threadState();
  int64_t done = 0;  // bytes of the file in the digest so far
  if (request.from != nullptr && request.from->held()) {
    state.sha = Access::state(*request.from);
    done = request.from->bytes();
  } else {
    state.sha = Sha256();
  }

  const int64_t limit = request.limit ? *request.limit : std::numeric_limits<int64_t>::max();
  const int64_t expected = request.expectedSize;
  if (!request.limit) ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  while (done < limit) {
    if (abandon && abandon->load(std::memory_order_relaxed)) return std::nullopt;
    int64_t ask = std::min(limit - done, kReadChunk);
    // One byte past the expected end: a read that stops short of it shows the file ends there.
    if (expected >= done && expected < limit && expected - done <= ask) ask = expected - done + 1;
    unsigned char* buffer = state.room(static_cast<size_t>(ask));
    // pread: a digest going on from a head starts past it without a seek.
    const ssize_t got = ::pread(file.get(), buffer, static_cast<size_t>(ask), done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    state.sha.update(buffer, static_cast<size_t>(got));
    done += got;
    if (got < ask && done == expected) break;
  }

  if (request.keep != nullptr && request.limit && done >= limit)
    Access::keep(*request.keep, state.sha, done);
  return state.sha.finish();
}

std::optional<std::string> sha256(const std::string& path, const Request& request,
                                  const std::atomic<bool>* abandon) {
  const std::optional<Digest> digest = sha256Bytes(path.c_str(), request, abandon);
  if (!digest) return std::nullopt;
  return hex(digest->data(), static_cast<unsigned>(digest->size()));
}

std::optional<std::string> sha256(const std::string& path, std::optional<int64_t> limit,
                                  const std::atomic<bool>* abandon) {
  return sha256(path, Request{.limit = limit}, abandon);
}

std::vector<std::optional<std::string>> parallelDigests(const std::vector<std::string>& paths,
                                                        std::optional<int64_t> limit) {
  const size_t n = paths.size();
  std::vector<std::optional<std::string>> out;
  out.reserve(n);
  if (n <= 7) {
    for (const std::string& p : paths) out.push_back(sha256(p, limit));
    return out;
  }

  // Contiguous ranges, one per worker; each worker returns its own list and they are joined in
  // path order.
  const size_t workers = workerCount();
  const size_t chunk = (n + workers - 1) / workers;
  std::vector<std::vector<std::optional<std::string>>> parts(workers);
  {
    std::vector<std::jthread> threads;
    for (size_t w = 0; w < workers && w * chunk < n; ++w) {
      threads.emplace_back([&, w] {
        const size_t end = std::min(w * chunk + chunk, n);
        for (size_t i = w * chunk; i < end; ++i) parts[w].push_back(sha256(paths[i], limit));
      });
    }
  }
  for (auto& part : parts)
    for (auto& d : part) out.push_back(std::move(d));
  return out;
}

}  // namespace zwil::Hashing
