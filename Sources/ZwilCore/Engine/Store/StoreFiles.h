#pragma once
// The folders of the data folder as both stores reach them (ZwilStore.cpp for scans and journals,
// Photos/PhotoStore.cpp for photo scans): listing one, and writing one record into one, each under
// the trust rule of DataFolder.h, so both refuse a folder they cannot trust alike. Internal to the
// stores; thread-safe: no shared state.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace zwil::StoreFiles
