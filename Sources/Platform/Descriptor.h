#pragma once
// Owns one open file descriptor and closes it. Not copyable; moving hands the descriptor over.
// Not thread-safe: one owner at a time.

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  // The result of an open call: the descriptor when `fd` is one, else none with the current
  // errno kept as error().
  static Descriptor opened(int fd) {
    Descriptor d(fd);
    if (fd < 0) d.error_ = errno;
    return d;
  }
  Descriptor(Descriptor&& o) noexcept
      : fd_(std::exchange(o.fd_, -1)), error_(std::exchange(o.error_, 0)) {}
  Descriptor& operator=(Descriptor&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
      error_ = std::exchange(o.error_, 0);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }

  // Closes now, ignoring close's result: nothing read from the descriptor depends on it.
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Closes now and returns 0 or close's own errno: some file systems report a late write error
  // only there.
  int close() {
    if (fd_ < 0) return 0;
    const int rc = ::close(std::exchange(fd_, -1));
    return rc == 0 ? 0 : errno;
  }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  // The errno of the open that made this descriptor, when it failed; else 0.
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace platform
