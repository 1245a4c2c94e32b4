/*
 * Lists record folders, writes records into them, and finds a record's date or id without decoding
 * the rest. Listing and writing both check the parent folder and then the folder itself before
 * using it. The peeks try a bounded head of the file and turn to the full text only when the head
 * does not settle the answer; newestFirst joins listing and date peeks into an order by date. When
 * reading, a folder or file that cannot be used gives an empty list or no value, while system
 * errors in writing become ZwilError.
 */
#include "ZwilCore/Engine/Store/StoreFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>

#include "Platform/AtomicFile.h"
#include "Platform/Descriptor.h"
#include "ZwilCore/Engine/Store/CreatedPeek.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::StoreFiles {

namespace fs = std::filesystem;

namespace {

// What `peek` (codec::peekCreated or codec::peekID) finds at the top level of the file, from
// its first `headBytes` when they hold it (the store's own files write "created" and "id"
// first), else from the whole file. Absent when the file cannot be a record.
template <class Peek>
auto peekFile(const fs::path& file, std::size_t headBytes, Peek peek)
    -> std::optional<decltype(peek(std::string_view(), true))> {
  std::string head;
  // A FIFO must not block.
  platform::Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.open()) return std::nullopt;
  struct stat st {};
  bool whole = false;
  // Anything but a regular file is left unread: head stays empty and whole false, so the check
  // after the loop gives up.
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) {
    head.resize(headBytes);
    std::size_t got = 0;
    for (;;) {
      ssize_t n = ::read(fd.get(), head.data() + got, headBytes - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // End of file before the buffer is full means head is the entire text. A file of exactly
        // headBytes, say 4096 of 4096, leaves through the other break with whole false, since its
        // end was never seen.
        whole = n == 0;
        break;
      }
      got += static_cast<std::size_t>(n);
      if (got == headBytes) break;
    }
    head.resize(got);
  }
  fd.reset();
  // An empty regular file still goes on to peek, because whole is true for it.
  if (head.empty() && !whole) return std::nullopt;
  auto found = peek(head, whole);
  // The head broke off too early to tell, so the file is read afresh under the record size limit
  // and peeked at as complete text.
  if (found.outcome == codec::CreatedPeek::Outcome::incomplete) {
    auto text = DataFolder::readTrusted(file, ZwilStore::kMaxRecordBytes);
    if (!text) return std::nullopt;
    found = peek(*text, true);
  }
  if (found.outcome != codec::CreatedPeek::Outcome::found) return std::nullopt;
  return found;
}

}  // namespace

std::vector<std::string> list(const fs::path& folder) {
  std::vector<std::string> names;
  if (!DataFolder::trusted(folder.parent_path(), true) || !DataFolder::trusted(folder, false))
    return names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  // Each name is copied, as the next readdir may overwrite the entry.
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

fs::path recordFile(const fs::path& folder, const std::string& id) {
  // namesFile also refuses a NUL byte, which would cut the path short in a system call.
  if (!namesFile(id)) throw ZwilError("Could not save \"" + id + "\": an id cannot hold \"/\".");
  try {
    for (int pass = 0; pass < 2; ++pass) {
      DataFolder::requireTrusted(folder.parent_path(), true);
      DataFolder::requireTrusted(folder, false);
      if (pass == 0) platform::createFolders(folder.string());
    }
  } catch (const std::system_error& e) {
    throw ZwilError(e.what());
  }
  return folder / (id + ".json");
}

fs::path writeRecord(const fs::path& folder, const std::string& id, std::string_view text,
                     bool durable) {
  // The text is handed over as a single piece, so both ways of writing share the same checks and
  // error handling.
  return writeRecordFrom(
      folder, id, [&](const platform::WritePiece& write) { write(text); }, durable);
}

fs::path writeRecordFrom(const fs::path& folder, const std::string& id,
                         const std::function<void(const platform::WritePiece&)>& produce,
                         bool durable) {
  fs::path file = recordFile(folder, id);
  try {
    // An exception from produce that is no system_error passes through untranslated, which lets a
    // caller catch its own encoding errors.
    platform::writeFileAtomicallyFrom(file.string(), produce, std::nullopt, durable);
  } catch (const std::system_error& e) {
    throw ZwilError(e.what());
  }
  return file;
}

std::optional<Date> createdOf(const fs::path& file) {
  auto found = peekFile(file, 64 * 1024, codec::peekCreated);
  if (!found) return std::nullopt;
  return found->created;
}

std::optional<std::string> idOf(const fs::path& file) {
  // A journal's id follows its date at the top; a small head holds both.
  auto found = peekFile(file, 4096, codec::peekID);
  if (!found) return std::nullopt;
  return std::move(found->id);
}

std::vector<Dated> newestFirst(const fs::path& folder) {
  std::vector<Dated> dated;
  for (auto& name : list(folder)) {
    if (platform::isWriteTemporary(name)) continue;  // a copy of a record whose write never ended
    // The name is moved only once createdOf has used it for the path; files without a readable
    // date are left out.
    if (auto created = createdOf(folder / name)) dated.push_back({std::move(name), *created});
  }
  std::stable_sort(dated.begin(), dated.end(),
                   [](const Dated& a, const Dated& b) { return a.created > b.created; });
  return dated;
}

}  // namespace zwil::StoreFiles
