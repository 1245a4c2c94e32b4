#pragma once
// One photo of the library as it was when fetched. A plain value; also stored inside saved photo
// scans (PhotoCodec.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ExactTimes.h"
#include "ZwilCore/Engine/Date.h"

namespace zwil {

// The file a photo scan saw, recorded as the scan was made. A deletion moves the photo, or counts
// it as the copy that stays, only while its path names this very file unchanged: the inode change
// time is set by the system on every write, rename over it or new file at a reused inode, and
// nobody can set it back.
struct PhotoFile {
  std::string path;     // the exact bytes the file system gave
  uint64_t device = 0;  // st_dev
  uint64_t inode = 0;
  int64_t size = 0;
  platform::ExactTimes exactTimes;

  bool operator==(const PhotoFile&) const = default;
};

struct PhotoAsset {
  std::string id;        // the library's identifier; album and delete find the photo by it
  std::string filename;  // the file's name; "photo" when the library has none
  std::optional<Date> created;
  int64_t width = 0;  // pixels, orientation applied
  int64_t height = 0;
  std::optional<int64_t> bytes;  // file size, when known
  bool favorite = false;
  std::optional<uint64_t> dhash;  // difference hash of the 64 × 64 thumbnail
  // Colour grid of the same thumbnail: 32 values, or empty when it could not be drawn; absent
  // when no thumbnail came back.
  std::optional<std::vector<int16_t>> chroma;
  // The file it was when fetched; absent when it changed after it was read, and in scans saved
  // before files were recorded.
  std::optional<PhotoFile> file;

  // width × height, saturating at the int64 limits.
  int64_t pixels() const;

  bool operator==(const PhotoAsset&) const = default;
};

struct PhotoAssetHash {
  std::size_t operator()(const PhotoAsset& a) const;
};

}  // namespace zwil
