#pragma once
// The photo library's catalogue: an SQLite index in the data folder of every photo under the
// library folder, keyed by device and inode, with the facts a fetch needs and each photo's small
// thumbnail. It can always be rebuilt from the files. Several processes may use one catalogue at
// once: the file is in WAL mode, writers take the write lock up front and everyone waits for a
// busy lock instead of failing. A file that is not this catalogue (another database, garbage, a
// damaged page) is renamed aside, never deleted, and an empty catalogue takes its place.
//
// Thread-safety: one object per thread; several objects may share one file.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// The catalogue file was found broken while in use and has been set aside; the object now holds
// an empty catalogue. The caller starts its work again.
class CatalogueReset : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CataloguePhoto {
  std::string id;        // upper-case UUID
  std::string path;      // exact bytes the file system gave
  std::string filename;  // the last component of path
  int64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  double modifiedMillis = 0;
  // The inode change time in nanoseconds when the file was read: a rewrite with the modification
  // time put back still changes it. Absent in rows of catalogues made before it was kept.
  std::optional<int64_t> changedNanos;
  std::optional<double> sidecarMillis;  // newest modification time of its XMP sidecars
  double createdMillis = 0;
  int64_t width = 0;   // pixel size with the orientation applied
  int64_t height = 0;
  bool favorite = false;
  // Read while the image module (pixel size, thumbnail) or the metadata module (capture date,
  // rating) could not be loaded: such a row is read again once the module loads.
  bool readWithoutImages = false;
  bool readWithoutMetadata = false;
  // The difference hash and colour grid of the thumbnail, made with it: a fetch reads these and
  // never the pixels. Absent when there is no thumbnail.
  std::optional<uint64_t> dhash;
  std::optional<std::vector<int16_t>> grid;
  // The 64 × 64 aspect-fit thumbnail, RGBA rows from the top; empty when none could be made.
  int thumbWidth = 0;
  int thumbHeight = 0;
  bool thumbAlpha = false;
  std::vector<uint8_t> thumb;

  bool operator==(const CataloguePhoto&) const = default;
};

struct CatalogueChanges {
  std::vector<CataloguePhoto> upserts;  // new or re-read photos; an existing row keeps its id
  std::vector<CataloguePhoto> renames;  // unchanged photos now at another path (id unused)
  std::vector<std::pair<int64_t, uint64_t>> removals;  // (device, inode) no longer there
};

class PhotoCatalogue {
 public:
  // Opens `file`, creating it (0600) when missing. Throws std::runtime_error naming the file and
  // the reason when it cannot be opened at all (a folder in its place, no permission).
  explicit PhotoCatalogue(const std::string& file);
  ~PhotoCatalogue();
  PhotoCatalogue(const PhotoCatalogue&) = delete;
  PhotoCatalogue& operator=(const PhotoCatalogue&) = delete;

  // Every photo of `library` without thumbnails, in no particular order; empty when the catalogue
  // was made for another library folder. Throws CatalogueReset.
  std::vector<CataloguePhoto> facts(const std::string& library);
  // Applies the changes in one transaction, first emptying a catalogue of another library.
  // Throws CatalogueReset, or std::runtime_error when the disk refuses the write.
  void apply(const std::string& library, const CatalogueChanges& changes);
  // Every photo without its thumbnail's pixels, by created date and then path. Throws
  // CatalogueReset.
  std::vector<CataloguePhoto> photos();
  // The photos with these ids, in the order given, skipping unknown ids; with the thumbnails'
  // pixels when asked (the interface shows them).
  std::vector<CataloguePhoto> byIds(const std::vector<std::string>& ids, bool withThumbnails = false);
  // Drops the rows of these ids.
  void remove(const std::vector<std::string>& ids);

  // Where files set aside by this object went (tests and logs).
  const std::vector<std::string>& setAside() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
