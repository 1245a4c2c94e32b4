#pragma once
// Content digests: SHA-256 (Sha256.h) of a file, or of its first bytes, as 64 lower-case hex
// characters. Every call may run on any thread: each reading thread reuses its own buffer; a
// HeadState belongs to one caller at a time.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Sha256.h"

namespace zwil::Hashing {

// Bytes asked of the file system per read of a whole file; the most each reading thread's buffer
// grows to (it starts small and grows only as far as the reads need). Past this size a read's
// own cost is under 1 % of hashing what it brings, and the chunk still sits in the core's cache.
inline constexpr int64_t kReadChunk = 128 << 10;

// A SHA-256 digest as its 32 bytes.
using Digest = Sha256::Digest;

// The SHA-256 state after a file's first bytes, kept so that the digest of the whole file goes on
// from it instead of reading and hashing those bytes again. Empty until a digest fills it.
class HeadState {
 public:
  bool held() const { return state_ != nullptr; }
  int64_t bytes() const { return bytes_; }  // bytes of the file it has taken in
  void reset() {
    state_.reset();
    bytes_ = 0;
  }

 private:
  friend struct Access;
  // On the heap: most files of a find never keep a head.
  std::unique_ptr<Sha256> state_;
  int64_t bytes_ = 0;
};

// One digest as a find asks for it.
struct Request {
  // Digest at most so many bytes from the start (below 1: the digest of zero bytes).
  std::optional<int64_t> limit;
  // The size the walk saw, or -1: a read that comes back short exactly there is the end of the
  // file, so no further read is made only to meet it. A file that grew or shrank since is read
  // to its real end as without it.
  int64_t expectedSize = -1;
  // When the limit is reached, the state after it is left here.
  HeadState* keep = nullptr;
  // Go on from this state (of the same file's first bytes) instead of from the start.
  const HeadState* from = nullptr;
};

// Digest of the file at `path` (opened as given) as `request` asks. Absent when the file cannot
// be opened, or when a read fails part way: a digest of the bytes before the failure could match
// another file that failed the same way. Also absent when `abandon` is set: it is checked before
// every read, so a reader gives up within one chunk of it being set.
std::optional<Digest> sha256Bytes(const char* path, const Request& request,
                                  const std::atomic<bool>* abandon = nullptr);
// The same as 64 lower-case hex characters.
std::optional<std::string> sha256(const std::string& path, const Request& request,
                                  const std::atomic<bool>* abandon = nullptr);

// The digest of the whole file, or of at most `limit` bytes from its start when a limit is given.
std::optional<std::string> sha256(const std::string& path,
                                  std::optional<int64_t> limit = std::nullopt,
                                  const std::atomic<bool>* abandon = nullptr);

// One entry per path, in path order, each as sha256(path, limit). Seven paths or fewer are read
// on the calling thread; more are spread over worker threads. Returns when every digest is done.
std::vector<std::optional<std::string>> parallelDigests(const std::vector<std::string>& paths,
                                                        std::optional<int64_t> limit = std::nullopt);

}  // namespace zwil::Hashing
