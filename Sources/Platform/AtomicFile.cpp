/*
 * Replaces a file by filling a temporary neighbour and renaming it over the target. The
 * whole-content form wraps its text in a one-piece producer, so both forms share one path: choose
 * the mode, create, write, set mode, flush, close, rename. A failure after creation unlinks the
 * temporary and rethrows.
 */
#include "Platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/Descriptor.h"
#include "Platform/FileIO.h"
#include "Platform/PathText.h"
#include "Platform/SystemError.h"

namespace platform {

bool isWriteTemporary(std::string_view name) {
  // "." + target name + ".tmp-" + six characters from mkostemp
  constexpr std::string_view kMark = ".tmp-";
  // Twelve characters at least: ".a.tmp-Xy12Z9" has 13 and passes, while ".tmp-Xy12Z9" has 11 and
  // fails.
  if (name.size() < 1 + kMark.size() + 6 || name.front() != '.') return false;
  return name.substr(name.size() - 6 - kMark.size(), kMark.size()) == kMark;
}

void writeFileAtomically(const std::string& path, std::string_view content,
                         std::optional<mode_t> mode, bool durable) {
  writeFileAtomicallyFrom(
      path, [&](const WritePiece& write) { write(content); }, mode, durable);
}

void writeFileAtomicallyFrom(const std::string& path,
                             const std::function<void(const WritePiece&)>& produce,
                             std::optional<mode_t> mode, bool durable) {
  const std::string failure = "Could not write " + path;
  if (path.empty() || path.back() == '/') throwSystemError(EISDIR, failure);
  const std::string folder = parentFolder(path);
  mode_t finalMode = 0600;
  if (mode) {
    finalMode = *mode;
  } else {
    // lstat does not follow a link, so a link at the path leaves the mode at 0600 instead of
    // taking its target's.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) finalMode = st.st_mode & 07777;
  }

  // Hidden and in the same folder, so the rename stays on one file system.
  std::string temp = joinPath(folder, "." + lastName(path) + ".tmp-XXXXXX");
  // mkostemp puts the chosen name into `temp` itself, which the rename and unlink below rely on.
  Descriptor fd = Descriptor::opened(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.open()) throwSystemError(fd.error(), failure);
  try {
    produce([&](std::string_view piece) {
      if (const int error = writeAll(fd.get(), piece); error != 0) throwSystemError(error, failure);
    });
    // mkostemp creates the file as 0600; fchmod sets the exact mode, unaffected by the umask,
    // before the name becomes visible.
    if (::fchmod(fd.get(), finalMode) != 0) throwSystemError(errno, failure);
    if (durable && ::fsync(fd.get()) != 0) throwSystemError(errno, failure);
    if (const int error = fd.close(); error != 0) throwSystemError(error, failure);
    if (::rename(temp.c_str(), path.c_str()) != 0) throwSystemError(errno, failure);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  if (!durable) return;
  // The rename itself reaches the disk with the folder's entry.
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The result is ignored: the target is already replaced, so throwing here would wrongly report
  // it unchanged.
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace platform
