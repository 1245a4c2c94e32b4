#pragma once
// Paths, roots, file kinds and the folder walk. Stateless free functions; all are safe to call
// from any thread. The paths, roots and hidden names are defined in Paths.cpp, `kind` in
// FileKinds.cpp, the walk in Walk.cpp.
//
// Paths on Linux are bytes: a path used to open, stat, list, move or trash a file is always the
// exact path the file system gave (or the user typed). Composed Unicode (NFC) is used only to
// compare or order paths, and only through `comparable`, `samePath`, `isUnder`, `isAtOrUnder`
// and `pathLess` below, so a composed and a decomposed spelling of one name compare equal while
// each still opens its own file.

#include <string>
#include <string_view>
#include <vector>

#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/Progress.h"
#include "ZwilCore/Engine/ScanOptions.h"
#include "ZwilCore/Engine/Walk/UncheckedFolders.h"
#include "ZwilCore/Engine/WalkStats.h"

namespace platform {
class MountTable;
}

namespace zwil {

struct WalkResult {
  std::vector<FileEntry> files;  // in walk order
  WalkStats stats;
  UncheckedFolders unchecked;  // every folder stats names or counts as not checked
};

namespace Scanner {

// The resolved path (realpath: links followed, no trailing slash), byte-exact so it still names
// the file. When it cannot be resolved: the path made absolute against the working directory,
// with empty and "." components dropped and each ".." removing the component before it.
std::string canonical(std::string_view path);

// A leading "~" or "~user" replaced by that home folder, then `canonical`.
std::string expand(std::string_view path);

// The form paths are compared and ordered by: NFC. Text that is not valid UTF-8 stays as it is.
std::string comparable(std::string_view path);
bool samePath(std::string_view a, std::string_view b);
// `path` begins with `folder` followed by "/".
bool isUnder(std::string_view path, std::string_view folder);
bool isAtOrUnder(std::string_view path, std::string_view folder);
// Order by the Unicode scalar values of the NFC text.
bool pathLess(std::string_view a, std::string_view b);

// Returns when the folder at `path` (used as given) may be scanned; else throws ZwilError
// "Folder not found: P", "P is a file, not a folder.", the refusal of a folder that is or lies in a
// Trash of this user (by `mounts`; the process's own table when none is given), or the refusal of
// system and app-data folders.
void validateRoot(const std::string& path);
void validateRoot(const std::string& path, const platform::MountTable& mounts);

// Folders refused as roots, with everything under them (the temporary folders excepted).
const std::vector<std::string>& systemPrefixes();

// Image, video, audio or other, by the lower-cased name extension.
FileEntry::Kind kind(std::string_view path);

// A name beginning with ".".
bool isHiddenName(std::string_view name);

// Lists the regular files under `roots` that a duplicate search considers, and counts what it
// left out. Each root is walked in pre-order, as a directory enumerator goes: every entry in
// listing order, a folder's subtree right where its entry comes. A root or folder that cannot be
// opened or listed, that vanishes while it is listed (none of its files is then listed), or whose
// name is not UTF-8, is noted in the result's unchecked folders with that reason (so counted in
// skippedUnreadable and named in unreadableFolders), once each however many roots reach it. Throws
// ZwilError for a refused root (before anything is listed) and ZwilError("Scan cancelled.") when
// `cancelled` returns true; it is polled once per root, after every item, every few dozen entries
// of a folder being read and while the walk waits for a folder another thread is reading, always on
// the calling thread. Several threads read folders ahead of the walk; the result does not depend on
// them.
WalkResult walk(const std::vector<std::string>& roots, const ScanOptions& options,
                const Stop& cancelled = {});

}  // namespace Scanner
}  // namespace zwil
