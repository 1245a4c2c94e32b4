#include "ZwilCore/Engine/Store/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "Platform/AtomicFile.h"
#include "Platform/FileIO.h"
#include "Platform/SystemError.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::DataFolder {

namespace {

// Why the item described by `st` cannot be trusted; empty when it can.
std::string distrust(const struct stat& st) {
  if (st.st_uid != ::geteuid()) return "belongs to another user";
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "may be changed by other users";
  return "";
}

[[noreturn]] void refuse(const std::filesystem::path& folder, const std::string& why) {
  throw ZwilError("Cannot use the data folder: " + folder.string() + " " + why +
                  ". Use a folder of your own that only you can write (or set ZWILBRUMO_HOME).");
}

void check(const std::filesystem::path& folder, const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) refuse(folder, "is not a folder");
  if (std::string why = distrust(st); !why.empty()) refuse(folder, why);
}

}  // namespace

void requireTrusted(const std::filesystem::path& folder, bool isBase) {
  struct stat st {};
  const int rc = isBase ? ::stat(folder.c_str(), &st) : ::lstat(folder.c_str(), &st);
  if (rc != 0) return;
  check(folder, st);
}

void requireTrustedFile(const std::filesystem::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return;
  if (!S_ISREG(st.st_mode)) refuse(file, "is not a regular file");
  if (std::string why = distrust(st); !why.empty()) refuse(file, why);
}

bool trusted(const std::filesystem::path& folder, bool isBase) {
  struct stat st {};
  const int rc = isBase ? ::stat(folder.c_str(), &st) : ::lstat(folder.c_str(), &st);
  return rc == 0 && S_ISDIR(st.st_mode) && distrust(st).empty();
}

std::optional<std::string> readTrusted(const std::filesystem::path& file, std::size_t maxBytes) {
  platform::Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.open()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !distrust(st).empty() ||
      static_cast<std::size_t>(st.st_size) > maxBytes)
    return std::nullopt;
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  // Bounded again while reading: the file may have grown since fstat.
  if (platform::readAll(fd.get(), text, maxBytes) != 0) return std::nullopt;
  return text;
}

namespace {

// The data folder, created 0700 when missing, opened and checked. Throws ZwilError.
platform::Descriptor openForLock(const std::filesystem::path& base) {
  try {
    platform::createFolders(base.string());
  } catch (const std::system_error& e) {
    throw ZwilError(e.what());
  }
  requireTrusted(base, true);  // before opening: another user's folder may not even open
  platform::Descriptor folder =
      platform::Descriptor::opened(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.open())
    throw ZwilError("Could not open the data folder " + base.string() + ": " +
                    platform::systemReason(folder.error()) + ".");
  struct stat st {};
  if (::fstat(folder.get(), &st) != 0)
    throw ZwilError("Could not open the data folder " + base.string() + ": " +
                    platform::systemReason(errno) + ".");
  check(base, st);
  return folder;
}

// Whether the lock is held, or a stop ended the wait for it first. Throws ZwilError.
enum class LockWait { held, stopped };

LockWait lockFolder(const platform::Descriptor& folder, const std::filesystem::path& base,
                    const Stop& stop) {
  // A caller that may stop (an application quitting) must not hang in the wait: it tries the lock
  // without blocking, looking at `stop` between tries.
  const int how = stop ? LOCK_EX | LOCK_NB : LOCK_EX;
  while (::flock(folder.get(), how) != 0) {
    if (stop && errno == EWOULDBLOCK) {
      if (stop()) return LockWait::stopped;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    if (errno != EINTR)
      throw ZwilError("Could not lock the data folder " + base.string() + ": " +
                      platform::systemReason(errno) + ".");
  }
  return LockWait::held;
}

}  // namespace

StoppedWaiting::StoppedWaiting(const std::filesystem::path& base)
    : ZwilError("Stopped while waiting for the data folder " + base.string() + ".") {}

ChangeLock::ChangeLock(const std::filesystem::path& base, const Stop& stop)
    : folder_(openForLock(base)) {
  if (lockFolder(folder_, base, stop) == LockWait::stopped) throw StoppedWaiting(base);
}

std::optional<ChangeLock> ChangeLock::tryNow(const std::filesystem::path& base) {
  platform::Descriptor folder = openForLock(base);
  // A stop that always holds: the one try comes first, and the stop ends the wait after it.
  if (lockFolder(folder, base, [] { return true; }) == LockWait::stopped) return std::nullopt;
  return ChangeLock(std::move(folder));
}

}  // namespace zwil::DataFolder
