#pragma once
// Content digests: SHA-256 of a file, or of its first bytes, as 64 lower-case hex characters.
// Stateless; every operation may run on any thread.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zwil::Hashing {

// Bytes asked of the file system per read; also the size of each reading thread's buffer.
inline constexpr int64_t kReadChunk = 1 << 20;

// Digest of the file at `path` (opened as given), of at most `limit` bytes from its start when a
// limit is given (below 1: the digest of zero bytes). Absent when the file cannot be opened, or
// when a read fails part way: a digest of the bytes before the failure could match another file
// that failed the same way. Also absent when `abandon` is set: it is checked before every read,
// so a reader gives up within one chunk of it being set.
std::optional<std::string> sha256(const std::string& path,
                                  std::optional<int64_t> limit = std::nullopt,
                                  const std::atomic<bool>* abandon = nullptr);

// One entry per path, in path order, each as sha256(path, limit). Seven paths or fewer are read
// on the calling thread; more are spread over worker threads. Returns when every digest is done.
std::vector<std::optional<std::string>> parallelDigests(const std::vector<std::string>& paths,
                                                        std::optional<int64_t> limit = std::nullopt);

}  // namespace zwil::Hashing
