#pragma once
// Brings the catalogue up to date with the library folder: walks it with the engine's rules
// (hidden entries, links and project folders skipped), reads the photos that are new or changed
// (size, modification time, or a sidecar's) on worker threads, and drops the rows of files that
// are gone. An unchanged photo costs only the walk's own look at it; one read while the image or
// metadata module could not be loaded is read again once it loads. Internal to the library.

#include <cstdint>
#include <string>
#include <vector>

#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/Progress.h"

namespace platform {
class PhotoCatalogue;
struct CataloguePhoto;
}

namespace zwil::PhotoIndex {

struct Counts {
  int64_t listed = 0;  // photos found by the walk
  int64_t read = 0;    // photos read afresh
  int64_t dropped = 0;  // rows of photos no longer there
};

// The catalogue row still describes the walked file `e` (the key already matched its device and
// inode): same size, modification time and inode change time, from a walk that gave exact times.
bool unchangedSince(const platform::CataloguePhoto& row, const FileEntry& e);

// Throws ZwilError for a library folder that cannot be walked, ZwilError("Scan cancelled.") when
// `cancelled` answers true (the photos read by then are kept), and platform::CatalogueReset when
// the catalogue had to be rebuilt part way.
Counts refresh(platform::PhotoCatalogue& catalogue, const std::string& library,
               const Stop& cancelled);

// refresh, then every photo of the catalogue as PhotoCatalogue::photos() gives them. When nothing
// had to be written, the rows refresh read already are the catalogue and it is not read again.
std::vector<platform::CataloguePhoto> refreshedPhotos(platform::PhotoCatalogue& catalogue,
                                                      const std::string& library,
                                                      const Stop& cancelled);

}  // namespace zwil::PhotoIndex
