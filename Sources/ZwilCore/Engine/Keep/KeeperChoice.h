#pragma once
// Which file of a group to keep, and the text saying why. The reason texts are read back phrase
// by phrase by the desktop application, so every phrase here is exact to the byte.
// Thread-safe: pure functions over the walk's records; nothing is read from disk.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZwilCore/Engine/FileEntry.h"

namespace zwil {

struct KeeperChoice {
  FileEntry keeper;
  std::string reason;  // "Kept: " + phrases joined by ", " + "."

  bool operator==(const KeeperChoice&) const = default;
};

namespace Keeper {

// Path pieces that make a copy look disposable; matched with case, anywhere in the path.
inline constexpr std::array<std::string_view, 10> throwaway = {
    "/Downloads/", "/tmp/", "/.Trash/", "/Caches/", " copy", "(1)", "(2)", "(3)", " 2.", " 3."};

inline constexpr std::string_view kKeepFolderPhrase = "in a folder you chose to keep";
inline constexpr std::string_view kCopiesPhrase =
    "the others look like copies (Downloads / \"copy\" / numbered)";
inline constexpr std::string_view kOldestPhrase = "oldest \u2014 likely the original";
inline constexpr std::string_view kShortestPathPhrase =
    "identical content; kept the one with the shortest path";

// True when the file lies under one of `keepFolders` (Scanner::canonical paths): its path begins
// with the folder followed by "/", compared as Scanner::comparable forms. Text only, no file
// system access; a path equal to a folder is not in it.
bool inKeepFolder(const FileEntry& file, const std::vector<std::string>& keepFolders);

// Number of distinct throwaway markers in `path` (0...10); a marker found twice counts once.
int markerCount(std::string_view path);

// "Kept: " + phrases joined by ", " + ".".
std::string keptReason(std::span<const std::string_view> phrases);

// One file's facts that keeper rules compare, worked out once per file.
struct PathFacts {
  std::string composed;    // Scanner::comparable form: orders and tests the path
  std::size_t length = 0;  // user-perceived characters
  bool inKeepFolder = false;
};
PathFacts pathFacts(const FileEntry& file, const std::vector<std::string>& keepFolders);

// The keeper of a group of identical files (at least one; throws std::invalid_argument when
// empty): its position in `files`, and the reason. Rules in order, each deciding only where the
// two files differ: in a keep folder, fewer markers, created earlier, shorter path, smaller path.
// The result does not depend on the order of `files`; among files equal on every rule the first
// listed wins.
std::pair<std::size_t, std::string> exactKeeperAt(std::span<const FileEntry* const> files,
                                                  const std::vector<std::string>& keepFolders);

}  // namespace Keeper
}  // namespace zwil
