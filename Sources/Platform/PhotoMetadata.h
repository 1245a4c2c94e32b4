#pragma once
// What a photo's own metadata says about it, as Linux photo managers (digiKam, Shotwell,
// darktable, gThumb) write it: the capture date (EXIF, else XMP) and the star rating (XMP in a
// sidecar or embedded, else EXIF). Pixels are never decoded. libexiv2 lives in a module
// (libzwilmeta.so) loaded once per process on the first read, from the program's own folder;
// without it no file shows metadata.
// Thread-safe: calls may run on any number of threads at once.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PhotoMetadata {
  // Milliseconds since 1970: EXIF DateTimeOriginal (with OffsetTimeOriginal when present, else
  // local time), else XMP xmp:CreateDate, else XMP photoshop:DateCreated.
  std::optional<double> capturedMillis;
  // Stars (-1 rejected, 0 to 5) from the first sidecar that has one, else the embedded XMP, else
  // EXIF.
  std::optional<int> rating;
  // The EXIF orientation, 1 to 8 (1 when absent or invalid).
  int orientation = 1;

  bool operator==(const PhotoMetadata&) const = default;
};

// The XMP sidecars that may describe the photo at `path`, most specific first: NAME.EXT.xmp,
// NAME.EXT.XMP, NAME.xmp, NAME.XMP. Photo managers write the lower-case forms; cameras and
// Windows tools write upper-case extensions, and the rating in either counts alike.
std::vector<std::string> sidecarCandidates(const std::string& path);

// The candidates that are regular files now (a link is not followed, as the library's walk
// follows none).
std::vector<std::string> sidecarsOf(const std::string& path);

// Reads `path` and then `sidecars` (XMP files, most specific first). A file without metadata,
// or one that cannot be read, gives what could be read: never throws.
PhotoMetadata readPhotoMetadata(const std::string& path, const std::vector<std::string>& sidecars);

// Why metadata cannot be read in this process (the module did not load); empty when it can.
// Loads the module if it is not loaded yet.
std::string photoMetadataUnavailable();

// "YYYY:MM:DD HH:MM:SS" in the given offset ("+HH:MM", "-HH:MM", "Z"), or in local time when the
// offset is empty. Nothing for a malformed or impossible date.
std::optional<double> exifDateMillis(std::string_view dateTime, std::string_view offset);

// An ISO 8601 date as XMP writes it: "YYYY", "YYYY-MM", "YYYY-MM-DD", then optionally
// "Thh:mm", ":ss", ".fraction", and "Z" or "±hh:mm" (local time without one).
std::optional<double> xmpDateMillis(std::string_view text);

}  // namespace platform
