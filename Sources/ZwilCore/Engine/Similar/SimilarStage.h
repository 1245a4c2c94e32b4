#pragma once
// The similar-image stage of a find: groups images that look alike without being identical.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/Progress.h"
#include "ZwilCore/Engine/Similar/ClosePairs.h"

namespace zwil {

struct DupGroup;

namespace Similar {

// Runs after the exact groups are formed. `files` in walk order; `extras[i]` marks `files[i]` as an
// extra copy of an exact group (files past the end of `extras` are not); `keepFolders` already
// canonical. Returns the similar groups (id 0) in the order formed. Throws ZwilError("Scan
// cancelled.").
//
// Candidates are the walked images except the extra copies of exact groups. Before the print of
// candidate k the cancellation test is polled and, when k is a multiple of 200, the text
// "Looking at photos… k/M" is sent; both on the calling thread, in candidate order. Prints are
// computed ahead on worker threads; none is started for a candidate the loop has not reached
// when cancellation is seen. `similarity` is clamped to 0...kMaxSimilarity (FindOptions.h).
std::vector<DupGroup> similarStage(const std::vector<FileEntry>& files,
                                   const std::vector<bool>& extras,
                                   const std::vector<std::string>& keepFolders, int similarity,
                                   const Progress& progress, const Stop& cancelled);

// Lower-case name extensions of camera RAW formats.
inline constexpr std::array<std::string_view, 20> rawExtensions = {
    "cr2", "cr3", "nef", "nrw", "arw", "srf", "sr2", "dng", "raf", "orf",
    "rw2", "pef", "srw", "x3f", "3fr", "iiq", "rwl", "erf", "kdc", "mrw"};

// A camera's RAW file and the picture it wrote beside it: same folder, same base name
// (case-insensitive), and exactly one of the two extensions is a RAW one.
bool isRawPair(const FileEntry& a, const FileEntry& b);

}  // namespace Similar
}  // namespace zwil
