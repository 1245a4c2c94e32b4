#pragma once
// Finding duplicates: walks folders, groups files with identical content (and, on request,
// images that look alike), picks the copy to keep in each group and orders the groups. Nothing
// is written or moved; saving the result is the caller's business.
//
// Stateless; concurrent finds share nothing. Progress and cancellation are called only on the
// thread running find, never from its reading threads.

#include <string>
#include <vector>

#include "ZwilCore/Engine/FindOptions.h"
#include "ZwilCore/Engine/Progress.h"
#include "ZwilCore/Engine/ScanResult.h"

namespace zwil::DuplicateFinder {

// `roots` are folder paths in the caller's form; the result lists them unchanged (in order,
// missing ones too) while the walk and every file path use their canonical form.
//
// Progress texts: "Listing files…" before the walk, "Comparing files… i/N" before size bucket i
// when i is a multiple of 200 (N buckets of two or more files of one size), and those of the
// similar-image stage; text i comes no further ahead of the reading than the readers' queue.
// Cancellation is polled by the walk, once before each size bucket's files are read, while the
// readers work (each then stops within one read chunk), and by the similar-image stage; it
// throws ZwilError("Scan cancelled."). Errors of the walk pass through unchanged.
//
// A folder removed while its files are read (some file in it could not be opened and the folder
// is gone) is noted with the folders the walk did not check, as removed during the scan (counted
// once by its exact path, like every one of them), and none of its files is in a group.
//
// Groups come in the order of sortAndNumber.
ScanResult find(const std::vector<std::string>& roots, const FindOptions& options = {},
                const Progress& progress = {}, const Stop& cancelled = {});

// The final order of a find's groups: exact before similar, then by bytes reclaimed, larger
// first, ties in their given order; ids become 1...n in that order.
void sortAndNumber(std::vector<DupGroup>& groups);

}  // namespace zwil::DuplicateFinder
