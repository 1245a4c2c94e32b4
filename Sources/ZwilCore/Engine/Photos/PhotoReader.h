#pragma once
// Reads one photo file for the catalogue: its metadata (capture date, rating, orientation), its
// pixel size, its 64 × 64 aspect-fit thumbnail and that thumbnail's difference hash and colour
// grid. Internal to the library. Thread-safe.

#include <optional>
#include <string>
#include <vector>

#include "Platform/PhotoCatalogue.h"
#include "ZwilCore/Engine/FileEntry.h"

namespace zwil::PhotoReader {

// The longer side of a catalogue thumbnail.
inline constexpr int kThumbnailSide = 64;

// The catalogue row of the walked file `entry` with the identifier `id`, reading its XMP
// `sidecars` too. A file that cannot be decoded still gives a row, without a thumbnail; a file
// that is gone gives nothing. A row read while a module could not be loaded says so
// (CataloguePhoto::readWithoutImages, readWithoutMetadata).
std::optional<platform::CataloguePhoto> read(const FileEntry& entry, const std::string& id,
                                             const std::vector<std::string>& sidecars);

}  // namespace zwil::PhotoReader
