// The photo-scan members of ZwilStore.

#include <dirent.h>

#include <system_error>

#include "Platform/AtomicFile.h"
#include "ZwilCore/Engine/Photos/PhotoCodec.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/Store/CodecBasics.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil {

namespace fs = std::filesystem;

namespace {

std::optional<PhotoScanResult> readPhotoScan(const fs::path& file) {
  try {
    const auto text = DataFolder::readTrusted(file, ZwilStore::kMaxRecordBytes);
    if (!text) return std::nullopt;
    return codec::readPhotoScanRecord(*text);
  } catch (const std::exception&) {  // undecodable, or no memory for it: unreadable either way
    return std::nullopt;
  }
}

// Every entry, hidden ones too, in the order the file system lists them, so ties go to the
// first listed. A temporary file left by a killed write is a copy, never a scan of its own. A
// folder that cannot be trusted lists nothing (see DataFolder.h).
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  if (!DataFolder::trusted(folder.parent_path(), true) || !DataFolder::trusted(folder, false))
    return names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && !platform::isWriteTemporary(name)) names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace

void ZwilStore::savePhotos(const PhotoScanResult& scan) const {
  if (!namesFile(scan.id))
    throw ZwilError("Could not save \"" + scan.id + "\": an id cannot hold \"/\".");
  std::string text;
  try {
    text = codec::photoScanRecord(scan);
  } catch (const CodecError& e) {
    throw ZwilError("Could not encode the photo scan " + scan.id + ": " + e.what());
  }
  try {
    // Before creating anything (another user's folder may not even open) and after.
    for (int pass = 0; pass < 2; ++pass) {
      DataFolder::requireTrusted(base, true);
      DataFolder::requireTrusted(photoScansFolder(), false);
      if (pass == 0) platform::createFolders(photoScansFolder().string());
    }
    platform::writeFileAtomically((photoScansFolder() / (scan.id + ".json")).string(), text);
  } catch (const std::system_error& e) {
    throw ZwilError(e.what());
  }
}

std::optional<PhotoScanResult> ZwilStore::loadPhotosAnyRules(std::string_view id) const {
  if (id != "latest") {
    if (!namesFile(id)) return std::nullopt;
    if (!DataFolder::trusted(base, true) || !DataFolder::trusted(photoScansFolder(), false))
      return std::nullopt;
    return readPhotoScan(photoScansFolder() / (std::string(id) + ".json"));
  }
  std::optional<PhotoScanResult> latest;
  for (const std::string& name : entries(photoScansFolder())) {
    auto scan = readPhotoScan(photoScansFolder() / name);
    if (scan && (!latest || scan->created > latest->created)) latest = std::move(scan);
  }
  return latest;
}

std::optional<PhotoScanResult> ZwilStore::loadPhotos(std::string_view id) const {
  auto scan = loadPhotosAnyRules(id);
  if (!scan || !scan->rules || *scan->rules < PhotoScanResult::currentRules) return std::nullopt;
  return scan;
}

}  // namespace zwil
