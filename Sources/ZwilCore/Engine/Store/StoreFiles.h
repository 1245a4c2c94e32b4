#pragma once
// The folders of the data folder as both stores reach them (ZwilStore.cpp for scans and journals,
// Photos/PhotoStore.cpp for photo scans): listing one, and writing one record into one, each under
// the trust rule of DataFolder.h, so both refuse a folder they cannot trust alike. Internal to the
// stores; thread-safe: no shared state.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/AtomicFile.h"
#include "ZwilCore/Engine/Date.h"

namespace zwil::StoreFiles {

// Entry names of `folder` (a folder of the data folder), hidden ones too, in the order the file
// system lists them; empty when it cannot be read or when it or the data folder cannot be trusted.
std::vector<std::string> list(const std::filesystem::path& folder);

// Where the record `id` goes: `folder`/`id`.json, with `folder` ready. The data folder and
// `folder` are checked before anything is created (another user's folder may not even open),
// created (0700) when missing, and checked again. Throws ZwilError: the id names no file, a
// folder cannot be trusted ("Cannot use the data folder: …"), or it cannot be created.
std::filesystem::path recordFile(const std::filesystem::path& folder, const std::string& id);

// Writes `text` whole and atomically to recordFile(folder, id) and returns its location;
// `durable` false skips the flush (see platform::writeFileAtomically). Throws ZwilError.
std::filesystem::path writeRecord(const std::filesystem::path& folder, const std::string& id,
                                  std::string_view text, bool durable = true);

// As writeRecord, the text being what `produce` hands on (see platform::writeFileAtomicallyFrom);
// what `produce` throws is thrown on, with nothing written.
std::filesystem::path writeRecordFrom(
    const std::filesystem::path& folder, const std::string& id,
    const std::function<void(const platform::WritePiece&)>& produce, bool durable = true);

// The top-level "created" or "id" of the record in `file`, read from its head when the head holds
// it (the stores write both first), else from the whole file; absent when it cannot be read.
std::optional<Date> createdOf(const std::filesystem::path& file);
std::optional<std::string> idOf(const std::filesystem::path& file);

// The records of `folder` whose date can be read (a write's leftover temporary is none), newest
// first, ties in listing order: a listing that wants the newest decodes only that one.
struct Dated {
  std::string name;
  Date created;
};
std::vector<Dated> newestFirst(const std::filesystem::path& folder);

// The record of `folder` with the greatest `created`, ties to the first listed, as `read` decodes
// a file (nothing when it cannot). Only the newest by the date at its head is decoded in full;
// when that file changed between the look and the read, every record is decoded.
template <class Read>
auto newestRecord(const std::filesystem::path& folder, Read read) -> decltype(read(folder)) {
  for (const Dated& dated : newestFirst(folder)) {
    auto record = read(folder / dated.name);
    if (!record) continue;  // its date was readable, the rest is not
    if (record->created == dated.created) return record;
    decltype(read(folder)) newest;
    for (const std::string& name : list(folder)) {
      if (platform::isWriteTemporary(name)) continue;  // a copy, never a record of its own
      auto other = read(folder / name);
      if (other && (!newest || other->created > newest->created)) newest = std::move(other);
    }
    return newest;
  }
  return std::nullopt;
}

}  // namespace zwil::StoreFiles
