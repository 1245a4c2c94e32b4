/*
 * Reaches the bridge's folders and files only after checking what kind of entry is there and who
 * owns it. Folders are examined with lstat, so a link shows up as a link, and file contents are
 * read through the same descriptor that was checked. Failures surface differently: prepareFolder
 * throws, readOwnFile and removeEntry report, setAside returns nothing, and removeOlderThan passes
 * over them silently.
 */
#include "ZwilCore/Actions/Bridge/BridgeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "OstraCore/AgentAction.h"
#include "Platform/AtomicFile.h"
#include "Platform/Descriptor.h"
#include "Platform/FileIO.h"
#include "Platform/FolderListing.h"

namespace zwil::BridgeFiles {

std::optional<std::string> folderProblem(const std::string& folder) {
  struct stat st {};
  // A failed lstat, as for a missing folder, counts as no problem and leaves creating or opening
  // the folder to the caller.
  if (::lstat(folder.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISDIR(st.st_mode))
    return "The bridge folder " + folder +
           " is not a folder (a file or a link is in its place). Remove it, then try again.";
  if (st.st_uid != ::getuid())
    return "The bridge folder " + folder + " belongs to another user. Remove it, then try again.";
  return std::nullopt;
}

void prepareFolder(const std::string& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    try {
      platform::createFolders(folder, 0700);
    } catch (const std::system_error& e) {
      throw ostra::ActionError(e.what());
    }
    // Fills st for the new folder, since the mode test below needs it.
    if (::lstat(folder.c_str(), &st) != 0)
      throw ostra::ActionError("Could not create the folder " + folder);
  }
  if (const std::optional<std::string> problem = folderProblem(folder))
    throw ostra::ActionError(*problem);
  // The mask takes in the set-id and sticky bits, so 02700 is reset to 0700 too.
  if ((st.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
    throw ostra::ActionError("Could not make the bridge folder " + folder + " private.");
}

FileRead readOwnFile(const std::string& path, std::size_t maxBytes) {
  FileRead result;
  // O_NONBLOCK keeps the open from waiting for a writer when a FIFO is at the path. O_NOFOLLOW
  // makes a final link fail with an error other than ENOENT, so it is not reported as gone.
  const platform::Descriptor fd = platform::Descriptor::opened(
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd.open()) {
    result.gone = fd.error() == ENOENT;
    return result;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) return result;
  if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    result.tooLarge = true;
    return result;
  }
  // Read through the descriptor just checked, so a file swapped in meanwhile is never read; one
  // that grows past the bound while read is still refused.
  std::string content;
  const int error = platform::readAll(fd.get(), content, maxBytes);
  // Any other read error leaves all fields unset, the same result as for a file that is not ours.
  if (error == EFBIG) result.tooLarge = true;
  else if (error == 0) result.content = std::move(content);
  return result;
}

std::optional<std::string> setAside(const std::string& path, const std::string& folder) {
  try {
    prepareFolder(folder);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const std::string target = folder + "/" + std::filesystem::path(path).filename().string();
  // rename replaces a file set aside earlier under the same name.
  if (std::rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
  return target;
}

int removeEntry(const std::string& folder, const std::string& name) {
  const platform::Descriptor fd(platform::openFolder(AT_FDCWD, folder.c_str()));
  if (!fd.open()) return fd.error();
  // With flags 0 a directory is refused, not removed. ENOENT tells the caller that the name was
  // already taken away.
  return ::unlinkat(fd.get(), name.c_str(), 0) == 0 ? 0 : errno;
}

void removeOlderThan(const std::string& folder, double cutoffSeconds) {
  if (folderProblem(folder)) return;
  const platform::Descriptor fd(platform::openFolder(AT_FDCWD, folder.c_str()));
  if (!fd.open()) return;
  platform::FolderListing listing;
  listing.read(fd.get());
  for (const auto& entry : listing.entries()) {
    const std::string name(entry.name);
    struct stat st {};
    // A link is judged by its own owner and age, and unlinking it leaves its target alone.
    if (::fstatat(fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode) ||
        st.st_uid != ::getuid())
      continue;
    const double written =
        static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    // With a cutoff of 1000, an entry written at 999.5 goes and one written at exactly 1000 stays.
    if (written < cutoffSeconds) ::unlinkat(fd.get(), name.c_str(), 0);
  }
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace zwil::BridgeFiles
