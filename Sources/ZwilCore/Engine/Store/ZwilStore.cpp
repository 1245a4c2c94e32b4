#include "ZwilCore/Engine/Store/ZwilStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Platform/AtomicFile.h"
#include "Platform/Descriptor.h"
#include "Platform/FileIO.h"
#include "Platform/Folders.h"
#include "Platform/SystemError.h"
#include "Platform/UserFolders.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/CodecBasics.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/Store/JournalCodec.h"
#include "ZwilCore/Engine/Store/ScanCodec.h"
#include "ZwilCore/Engine/Store/StoreFiles.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::optional<std::string> readRecordText(const fs::path& file) {
  return DataFolder::readTrusted(file, ZwilStore::kMaxRecordBytes);
}

// Throws when `file` is too big to be read as a record, naming `what` ("Scan <id>").
void refuseIfTooBig(const fs::path& file, const std::string& what) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size <= ZwilStore::kMaxRecordBytes) return;
  throw ZwilError(what + " cannot be read: its file holds " + std::to_string(size >> 20) +
                  " MiB, more than the " + std::to_string(ZwilStore::kMaxRecordBytes >> 20) +
                  " MiB a record may hold.");
}

std::optional<ScanResult> readScan(const fs::path& file) {
  try {
    auto text = readRecordText(file);
    if (!text) return std::nullopt;
    return codec::readScanRecord(*text);
  } catch (const std::exception&) {  // undecodable, or no memory for it: unreadable either way
    return std::nullopt;
  }
}

// What reading one journal file found.
struct JournalRead {
  std::optional<CleanupJournal> journal;
  bool damaged = false;  // the file was read but does not decode
};

JournalRead readJournal(const fs::path& file) {
  try {
    auto text = readRecordText(file);
    if (!text) return {};
    // A complete journal reads as it is; one that a cleanup still running, killed, or cut off
    // by a full disk left ends early and reads with the moves it holds.
    try {
      return {codec::readUnfinishedJournalRecord(*text), false};
    } catch (const CodecError&) {
      return {std::nullopt, true};
    }
  } catch (const std::exception&) {  // no memory for it: unreadable either way
    return {};
  }
}

template <typename Record>
std::string encodeText(const Record& record, const std::string& what) {
  try {
    return codec::dump(codec::encode(record));
  } catch (const CodecError& e) {
    throw ZwilError("Could not encode " + what + ": " + e.what());
  }
}

// Keeps the newest `keep` entries of `folder` by modification time; a date that cannot be read
// counts as the oldest. The entry `justWritten` counts as the newest whatever its date, so a
// folder of files dated in the future cannot take away the scan just saved. Never removes a
// folder that has content. Errors are ignored.
void prune(const fs::path& folder, std::size_t keep, const std::string& justWritten) {
  struct Entry {
    std::string name;
    timespec modified;
  };
  std::vector<Entry> entries;
  for (auto& name : StoreFiles::list(folder)) {
    struct stat st {};
    timespec modified{};
    if (name == justWritten) modified = {std::numeric_limits<time_t>::max(), 0};
    else if (::lstat((folder / name).c_str(), &st) == 0) modified = st.st_mtim;
    else modified = {std::numeric_limits<time_t>::min(), 0};
    entries.push_back({std::move(name), modified});
  }
  if (entries.size() <= keep) return;
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec > b.modified.tv_sec;
    return a.modified.tv_nsec > b.modified.tv_nsec;
  });
  for (std::size_t i = keep; i < entries.size(); ++i) {
    fs::path path = folder / entries[i].name;
    if (::unlink(path.c_str()) != 0 && (errno == EISDIR || errno == EPERM))
      ::rmdir(path.c_str());
  }
}

}  // namespace

bool namesFile(std::string_view id) {
  return id.find('/') == std::string_view::npos && id.find('\0') == std::string_view::npos;
}

std::size_t CleanupJournal::movesLeft() const {
  if (undone) return 0;
  return static_cast<std::size_t>(
      std::count_if(moves.begin(), moves.end(), [](const CleanupMove& m) { return !m.done; }));
}

int64_t CleanupJournal::totalBytes() const {
  int64_t total = 0;
  for (const auto& m : moves) total = addBytes(total, m.size);
  return total;
}

fs::path ZwilStore::defaultBase() {
  if (const char* home = std::getenv("ZWILBRUMO_HOME"); home && *home) {
    std::error_code ec;
    fs::path absolute = fs::absolute(home, ec);
    return ec ? fs::path(home) : absolute;
  }
  return fs::path(platform::dataHome()) / std::string(ZwilInfo::appID);
}

void ZwilStore::save(const ScanResult& result) const {
  // Streamed: the text of a large scan is tens of MiB, and the save comes at the scan's peak.
  try {
    StoreFiles::writeRecordFrom(scansFolder(), result.id, [&](const platform::WritePiece& write) {
      codec::writeScanRecord(result, write);
    });
  } catch (const CodecError& e) {
    throw ZwilError("Could not encode the scan " + result.id + ": " + e.what());
  }
  prune(scansFolder(), kKeptScans, result.id + ".json");
}

std::optional<ScanResult> ZwilStore::load(std::string_view id) const {
  // Only the newest is decoded in full: a full folder of large scans decodes one, not twenty.
  if (id == "latest") return StoreFiles::newestRecord(scansFolder(), readScan);
  if (!namesFile(id)) return std::nullopt;
  if (!DataFolder::trusted(base, true) || !DataFolder::trusted(scansFolder(), false)) return std::nullopt;
  const fs::path file = scansFolder() / (std::string(id) + ".json");
  auto scan = readScan(file);
  if (!scan) refuseIfTooBig(file, "Scan " + std::string(id));
  return scan;
}

fs::path ZwilStore::record(const CleanupJournal& journal) const {
  std::string text = encodeText(journal, "the journal " + journal.id);
  return StoreFiles::writeRecord(undoFolder(), journal.id, text);
}

fs::path ZwilStore::recordText(const std::string& id, std::string_view text, bool durable) const {
  return StoreFiles::writeRecord(undoFolder(), id, text, durable);
}

platform::Descriptor ZwilStore::createJournalFile(const std::string& id) const {
  const fs::path folder = undoFolder();
  const fs::path file = StoreFiles::recordFile(folder, id);
  platform::Descriptor fd(
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.open())
    throw ZwilError("Could not write " + file.string() + ": " + platform::systemReason(errno));
  // The file's entry reaches the disk before anything it records happens.
  const platform::Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.open()) ::fsync(dir.get());
  return fd;
}

ZwilStore::JournalList ZwilStore::journalList() const {
  JournalList out;
  for (const auto& name : StoreFiles::list(undoFolder())) {
    if (platform::isWriteTemporary(name)) continue;
    fs::path file = undoFolder() / name;
    JournalRead read = readJournal(file);
    if (read.journal) out.entries.emplace_back(std::move(file), std::move(*read.journal));
    else if (read.damaged) out.damaged.push_back(std::move(file));
  }
  std::stable_sort(out.entries.begin(), out.entries.end(),
                   [](const JournalEntry& a, const JournalEntry& b) {
                     return a.second.created > b.second.created;
                   });
  return out;
}

std::vector<ZwilStore::JournalEntry> ZwilStore::journals() const { return journalList().entries; }

std::optional<ZwilStore::JournalEntry> ZwilStore::lastJournal() const {
  for (auto& entry : journals())
    if (entry.second.undoable()) return std::move(entry);
  return std::nullopt;
}

std::optional<ZwilStore::JournalEntry> ZwilStore::journal(std::string_view id) const {
  // Only the journals whose head names `id` are decoded; of those the newest `created` wins, the
  // first listed on a tie, as in `journals`.
  std::optional<JournalEntry> found;
  for (const auto& name : StoreFiles::list(undoFolder())) {
    if (platform::isWriteTemporary(name)) continue;
    fs::path file = undoFolder() / name;
    if (StoreFiles::idOf(file) != id) continue;
    std::optional<CleanupJournal> journal = readJournal(file).journal;
    if (!journal || journal->id != id) continue;
    if (!found || journal->created > found->second.created)
      found.emplace(std::move(file), std::move(*journal));
  }
  if (found) return found;
  if (namesFile(id))
    refuseIfTooBig(undoFolder() / (std::string(id) + ".json"), "Cleanup " + std::string(id));
  return std::nullopt;
}

void ZwilStore::markUndone(const JournalEntry& entry) const {
  JournalEntry undone = entry;
  undone.second.undone = true;
  try {
    rewrite(undone);
  } catch (const std::exception&) {
    // The undo has happened; a journal still marked open only offers an undo that finds nothing.
  }
}

void ZwilStore::rewrite(const JournalEntry& entry) const {
  const std::string text = encodeText(entry.second, "the journal " + entry.second.id);
  try {
    platform::writeFileAtomically(entry.first.string(), text);
  } catch (const std::system_error& e) {
    throw ZwilError(e.what());
  }
}

}  // namespace zwil
