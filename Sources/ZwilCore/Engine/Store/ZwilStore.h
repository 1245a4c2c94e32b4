#pragma once
// The private data folder and its JSON files: saved scans (scans/<id>.json, the 20 newest kept)
// and cleanup journals (undo/<id>.json, never removed). Every file is written whole and
// atomically, so the desktop application and the command-line tool can share the folder: a reader
// sees a file's old content or its new one (only a cleanup or undo takes the folder's lock, see
// DataFolder.h). Readers treat a missing folder as empty and skip files that do not decode or
// that are not the user's alone; writers refuse such a folder. Keeps no state but `base`;
// thread-safe.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Descriptor.h"
#include "ZwilCore/Engine/Date.h"
#include "ZwilCore/Engine/ScanID.h"
#include "ZwilCore/Engine/Store/CleanupJournal.h"

namespace zwil {

struct ScanResult;
struct PhotoScanResult;

struct ZwilStore {
  // A journal with the file it was read from.
  using JournalEntry = std::pair<std::filesystem::path, CleanupJournal>;

  static constexpr std::size_t kKeptScans = 20;
  // Larger files of the store are never read (skipped like undecodable ones): a saved scan lists
  // only the files of its groups, about 240 bytes each, so this holds over two million of them,
  // and a journal lists fewer; a damaged file of any size is refused by its size alone.
  static constexpr std::size_t kMaxRecordBytes = std::size_t{512} << 20;

  std::filesystem::path base;

  // Nothing is created until something is written.
  explicit ZwilStore(std::filesystem::path baseFolder) : base(std::move(baseFolder)) {}

  // $ZWILBRUMO_HOME when set and not empty (relative to the current folder), else
  // $XDG_DATA_HOME/app.velmora.zwilbrumo (default ~/.local/share/app.velmora.zwilbrumo).
  static std::filesystem::path defaultBase();

  std::filesystem::path scansFolder() const { return base / "scans"; }
  std::filesystem::path undoFolder() const { return base / "undo"; }

  // Writes scans/<id>.json (folders created 0700), then removes every entry of the scans folder
  // after the 20 newest by modification time. Throws ZwilError when the folder cannot be made,
  // the scan cannot be encoded or written, or its id names no file (contains "/").
  void save(const ScanResult& result) const;

  // The scan with this id, or for "latest" (exactly) the decodable scan with the greatest
  // `created` (ties: first in folder listing order; a write's leftover temporary is no scan).
  // Absent on any other failure; an id containing "/" names no file. Throws ZwilError only when the
  // named scan's file is larger than kMaxRecordBytes.
  std::optional<ScanResult> load(std::string_view id) const;

  // Writes undo/<id>.json and returns its location. Throws ZwilError like save.
  std::filesystem::path record(const CleanupJournal& journal) const;
  // The same from a journal already encoded (the cleaner's, whose moves were encoded as they were
  // appended); `durable` false skips the flush to disk (see platform::writeFileAtomically).
  std::filesystem::path recordText(const std::string& id, std::string_view text,
                                   bool durable) const;

  // Creates undo/<id>.json empty (0600; folders created 0700) for a journal written move by
  // move, flushes its folder entry to disk and returns it open for writing and locked (flock)
  // until it is closed, so that readers do not take it for a journal that ends early. Throws
  // ZwilError like record, and when the file exists.
  platform::Descriptor createJournalFile(const std::string& id) const;

  // The journals of the data folder: every decodable one, newest `created` first (ties keep the
  // listing order), and the files of those damaged before their end. A journal that ends early
  // reads with the moves it holds, not undone, and `endedEarly` unless a cleanup is still
  // writing it.
  struct JournalList {
    std::vector<JournalEntry> entries;
    std::vector<std::filesystem::path> damaged;
  };
  // Never throws.
  JournalList journalList() const;
  // journalList().entries.
  std::vector<JournalEntry> journals() const;
  // The newest undoable journal.
  std::optional<JournalEntry> lastJournal() const;
  // The first journal (newest first) whose stored id is `id`, whatever its file is called.
  // Throws ZwilError when none is found and undo/<id>.json is larger than kMaxRecordBytes.
  std::optional<JournalEntry> journal(std::string_view id) const;

  // Rewrites the entry's file with the entry's journal, atomically. Throws ZwilError.
  void rewrite(const JournalEntry& entry) const;

  // Photo scans (Photos/PhotoStore.cpp): photo-scans/<id>.json, never pruned.
  std::filesystem::path photoScansFolder() const { return base / "photo-scans"; }
  // Writes the scan (folders created 0700), replacing a file of the same id. Throws ZwilError.
  void savePhotos(const PhotoScanResult& scan) const;
  // The scan with this id, or for "latest" the decodable entry of the folder with the greatest
  // `created` (ties: first listed), whatever its rules. Absent on any failure.
  std::optional<PhotoScanResult> loadPhotosAnyRules(std::string_view id) const;
  // The same, but only a scan made by the current grouping rules.
  std::optional<PhotoScanResult> loadPhotos(std::string_view id) const;
};

// True when `id` may name a file in the store: no "/" and no NUL byte.
bool namesFile(std::string_view id);

}  // namespace zwil

