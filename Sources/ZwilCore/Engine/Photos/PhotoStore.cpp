// The photo-scan members of ZwilStore.

#include "ZwilCore/Engine/Photos/PhotoCodec.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/Store/CodecBasics.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/Store/StoreFiles.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil {

namespace fs = std::filesystem;

namespace {

// A file that is absent, refused or undecodable gives the same empty answer, so callers cannot
// tell these apart.
std::optional<PhotoScanResult> readPhotoScan(const fs::path& file) {
  try {
    const auto text = DataFolder::readTrusted(file, ZwilStore::kMaxRecordBytes);
    if (!text) return std::nullopt;
    return codec::readPhotoScanRecord(*text);
  } catch (const std::exception&) {  // undecodable, or no memory for it: unreadable either way
    return std::nullopt;
  }
}

}  // namespace

void ZwilStore::savePhotos(const PhotoScanResult& scan) const {
  // Streamed as the file scans are: a large library's scan is many MiB of text.
  try {
    // Only an encoding failure is reworded here; other exceptions pass to the caller as they are.
    StoreFiles::writeRecordFrom(
        photoScansFolder(), scan.id,
        [&](const platform::WritePiece& write) { codec::writePhotoScanRecord(scan, write); });
  } catch (const CodecError& e) {
    throw ZwilError("Could not encode the photo scan " + scan.id + ": " + e.what());
  }
}

std::optional<PhotoScanResult> ZwilStore::loadPhotosAnyRules(std::string_view id) const {
  if (id != "latest") {
    // The id becomes part of a path, so it must pass as a file name before any folder is looked
    // at.
    if (!namesFile(id)) return std::nullopt;
    if (!DataFolder::trusted(base, true) || !DataFolder::trusted(photoScansFolder(), false))
      return std::nullopt;
    return readPhotoScan(photoScansFolder() / (std::string(id) + ".json"));
  }
  return StoreFiles::newestRecord(photoScansFolder(), readPhotoScan);
}

std::optional<PhotoScanResult> ZwilStore::loadPhotos(std::string_view id) const {
  auto scan = loadPhotosAnyRules(id);
  // A record without rules counts as older than any numbered one; with currentRules at 2, a stored
  // 1 is withheld. For "latest" only the one record returned is tested, and no other is tried in
  // its place.
  if (!scan || !scan->rules || *scan->rules < PhotoScanResult::currentRules) return std::nullopt;
  return scan;
}

}  // namespace zwil
