/*
 * Moves whole contents through descriptors with loops that go on after short transfers and EINTR.
 * readWholeFile calls readFile, which checks the kind and size of the file and then hands the
 * descriptor to readAll.
 */
#include "Platform/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "Platform/Descriptor.h"

namespace platform {

int writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part: of 10 bytes with 4 taken, the next round offers the remaining 6.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int readAll(int fd, std::string& out, std::size_t maxBytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    // Subtracting avoids an overflowing sum, and the first test keeps the subtraction from
    // wrapping. With a limit of 100 and 90 held, 11 more bytes are refused and none of them
    // appended.
    if (out.size() > maxBytes || static_cast<std::size_t>(n) > maxBytes - out.size()) return EFBIG;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

int readFile(const std::string& path, std::string& out, std::size_t maxBytes) {
  // Non-blocking, so that opening a FIFO with no writer does not wait; the type is checked next.
  Descriptor fd = Descriptor::opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.open()) return fd.error();
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return EFBIG;
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));
  return readAll(fd.get(), out, maxBytes);
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
  std::string out;
  if (readFile(path, out, maxBytes) != 0) return std::nullopt;
  return out;
}

}  // namespace platform
