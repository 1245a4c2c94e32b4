#include "Platform/StdIO.h"

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace platform {

std::optional<LineReader::Line> LineReader::next() {
  std::size_t scanned = start_;
  for (;;) {
    std::size_t nl = buffer_.find('\n', scanned);
    if (nl != std::string::npos && nl - start_ <= maxLine_) {
      Line line{buffer_.substr(start_, nl - start_), false};
      start_ = nl + 1;
      return line;
    }
    if (nl != std::string::npos || buffer_.size() - start_ > maxLine_) {
      // Too long: drop it up to its line break, one read at a time.
      while (nl == std::string::npos) {
        buffer_.clear();
        if (!fill()) break;
        nl = buffer_.find('\n');
      }
      start_ = nl == std::string::npos ? buffer_.size() : nl + 1;
      return Line{{}, true};
    }
    if (eof_) {
      if (start_ >= buffer_.size()) return std::nullopt;
      Line line{buffer_.substr(start_), false};
      start_ = buffer_.size();
      return line;
    }
    // Drop what has been handed out before reading more, so the buffer holds one line at most.
    buffer_.erase(0, start_);
    start_ = 0;
    scanned = buffer_.size();
    fill();
  }
}

bool LineReader::fill() {
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void ignoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
