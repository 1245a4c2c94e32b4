#include "Platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace platform {

namespace {

[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// Owns a descriptor; closes it on every path out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports close's own error (a late write error on some file systems).
  int close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void writeAll(int fd, std::string_view content, const std::string& path) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, "Could not write " + path);
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

bool isWriteTemporary(std::string_view name) {
  // "." + target name + ".tmp-" + six characters from mkostemp
  constexpr std::string_view kMark = ".tmp-";
  if (name.size() < 1 + kMark.size() + 6 || name.front() != '.') return false;
  return name.substr(name.size() - 6 - kMark.size(), kMark.size()) == kMark;
}

void writeFileAtomically(const std::string& path, std::string_view content,
                         std::optional<mode_t> mode, bool durable) {
  if (path.empty() || path.back() == '/') fail(EISDIR, "Could not write " + path);
  const std::string folder = folderOf(path);
  mode_t finalMode = 0600;
  if (mode) {
    finalMode = *mode;
  } else {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) finalMode = st.st_mode & 07777;
  }

  // Hidden and in the same folder, so the rename stays on one file system.
  std::string temp = folder + "/." + nameOf(path) + ".tmp-XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) fail(errno, "Could not write " + path);
  try {
    writeAll(fd.get(), content, path);
    if (::fchmod(fd.get(), finalMode) != 0) fail(errno, "Could not write " + path);
    if (durable && ::fsync(fd.get()) != 0) fail(errno, "Could not write " + path);
    if (fd.close() != 0) fail(errno, "Could not write " + path);
    if (::rename(temp.c_str(), path.c_str()) != 0) fail(errno, "Could not write " + path);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  if (!durable) return;
  // The rename itself reaches the disk with the folder's entry.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

void createFolders(const std::string& path, mode_t mode) {
  if (path.empty()) return;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) fail(ENOTDIR, "Could not create the folder " + path);
    return;
  }
  std::string parent = folderOf(path);
  if (parent != path && parent != "." && parent != "/") createFolders(parent, mode);
  if (::mkdir(path.c_str(), mode) != 0) {
    // Another process may have made it meanwhile.
    if (errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    fail(errno, "Could not create the folder " + path);
  }
  // mkdir's mode passes through the umask; set exactly what was asked.
  ::chmod(path.c_str(), mode);
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
  // Non-blocking so that a FIFO or device at the path is refused below instead of waited on.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return std::nullopt;
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    if (static_cast<size_t>(n) > maxBytes - out.size()) return std::nullopt;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace platform
