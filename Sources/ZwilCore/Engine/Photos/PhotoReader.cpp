/*
 * Builds one catalogue row from three sources: the walk's entry gives identity, size and file
 * times, the metadata gives capture date, rating and orientation, and ImageReader gives the
 * dimensions and thumbnail. A source that yields nothing does not stop the others, so a damaged
 * photo still gets its row.
 */
#include "ZwilCore/Engine/Photos/PhotoReader.h"

#include <sys/stat.h>

#include <cerrno>

#include "Platform/PhotoMetadata.h"
#include "ZwilCore/Engine/Similar/ImagePrint.h"
#include "ZwilCore/Engine/Similar/ImageReader.h"

namespace zwil::PhotoReader {

namespace {

// A favourite is a photo given five stars.
constexpr int kFavouriteStars = 5;

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only a missing name or a parent that is no longer a folder counts as gone; a refused permission
// does not. lstat looks at the name itself, so a link with no target still exists.
bool gone(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

std::optional<platform::CataloguePhoto> read(const FileEntry& entry, const std::string& id,
                                             const std::vector<std::string>& sidecars) {
  platform::CataloguePhoto p;
  p.id = id;
  p.path = entry.path;
  p.filename = baseName(entry.path);
  p.device = entry.device;
  p.inode = entry.inode;
  p.size = entry.size;
  p.modifiedMillis = millisOf(entry.modified);
  if (entry.exactTimes) p.changedNanos = entry.exactTimes->changedNs;

  const platform::PhotoMetadata meta = platform::readPhotoMetadata(entry.path, sidecars);
  const std::optional<Bitmap> thumb = ImageReader::thumbnail(entry.path, kThumbnailSide);
  const std::optional<ImageReader::PixelSize> size = ImageReader::pixelSize(entry.path);
  // Asked only when both image reads failed, and right after them, before errno could matter
  // elsewhere.
  if (!thumb && !size && gone(entry.path)) return std::nullopt;
  // Without a module the row says less than the file does: marked, it is read again later.
  p.readWithoutImages = !ImageReader::ready();
  p.readWithoutMetadata = !platform::photoMetadataUnavailable().empty();

  if (meta.capturedMillis) p.createdMillis = *meta.capturedMillis;
  else if (entry.created != kDistantPast) p.createdMillis = millisOf(entry.created);
  else p.createdMillis = millisOf(entry.modified);
  p.favorite = meta.rating && *meta.rating >= kFavouriteStars;

  if (size) {
    // Orientations 5 to 8 turn the picture a quarter: the stored width is the shown height.
    const bool turned = meta.orientation >= 5;
    // A stored 4000 × 3000 picture with orientation 6 is recorded as 3000 × 4000.
    p.width = turned ? size->height : size->width;
    p.height = turned ? size->width : size->height;
  } else if (thumb) {
    // Without a pixel size the thumbnail's own, much smaller, dimensions stand in.
    p.width = thumb->width;
    p.height = thumb->height;
  }
  if (thumb && thumb->valid()) {
    p.thumbWidth = thumb->width;
    p.thumbHeight = thumb->height;
    p.thumbAlpha = thumb->hasAlpha;
    p.thumb = thumb->rgba;
    p.dhash = Similar::dHashFromImage(*thumb);
    p.grid = Similar::chromaGrid(*thumb);
  }
  return p;
}

}  // namespace zwil::PhotoReader
