#pragma once
// The photo actions' texts. Those that would send the user to a macOS facility use the Linux
// wording of the shared table (platform::LinuxWording); the rest are as the product writes them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/LinuxWording.h"
#include "ZwilCore/Engine/ShownText.h"

namespace zwil::PhotoTexts {

namespace W = platform::LinuxWording;

inline constexpr std::string_view findTitle = W::kFindPhotosTitle.linuxText;
inline constexpr std::string_view findDescription = W::kFindPhotosDescription.linuxText;
inline constexpr std::string_view albumDescription = W::kAlbumPhotosDescription.linuxText;
inline constexpr std::string_view deleteDescription = W::kDeletePhotosDescription.linuxText;

inline constexpr std::string_view yearMessage = "year must be like 2025.";
inline constexpr std::string_view sinceMessage = "since must look like 30d.";
inline constexpr std::string_view groupsMessage = "'groups' must be a list of group numbers, e.g. [1, 3].";
inline constexpr std::string_view similarityMessage = "'similarity' must be a number.";

// The find text's closing sentence, before the scan id and ".".
inline constexpr std::string_view findClosing = W::kFindPhotosClosing.linuxText;
// After the find's first sentence when photos were read without their metadata (the module could
// not be loaded): their dates are the files' own times and none counts as a favourite.
inline std::string metadataUnread(int64_t count, const std::string& reason) {
  return " Could not read the favorites and capture dates of " + std::to_string(count) +
         " photo(s): " + shownText(reason) + ".";
}
// "Added N" + this + the album name + the album text's tail.
inline constexpr std::string_view albumAdded = " photo(s) to the album \"";
inline constexpr std::string_view albumTail = W::kAlbumPhotosTail.linuxText;
// "Moved N" + this.
inline constexpr std::string_view deleteMovedTail = W::kDeletePhotosTail.linuxText;
inline constexpr std::string_view deleteDeclined = W::kDeletePhotosDeclined.linuxText;
// A group is left whole when its photo to keep is gone or changed since the scan; `groups` reads
// "group(s) [3, 7]".
inline std::string skippedGroups(const std::string& groups) {
  return " Skipped " + groups + ": the photo to keep changed or is gone since the scan.";
}
// Nothing was offered to the user: every chosen extra had changed, gone, become a favourite or
// lies on a network drive; `lines` are the deletion's "PATH: reason" lines (see leftLines).
inline std::string nothingOffered(const std::string& lines) {
  return "Nothing was deleted: " + lines + " Run find_photo_duplicates again.";
}
// A scan saved before scans recorded the files they saw: no photo of it can be checked, so none
// moves.
inline std::string filesNotRecorded(const std::string& scanID) {
  return "Nothing was deleted: photo scan " + shownText(scanID) +
         " does not record the files it saw, so none can be checked. Run find_photo_duplicates "
         "again.";
}
// The photos a deletion left where they were, one "PATH: reason" line each: the first three, then
// how many more. Each line is shown text: a name with a line break cannot print a line of its own.
inline std::string leftLines(const std::vector<std::string>& lines) {
  constexpr std::size_t kShown = 3;
  std::string out;
  for (std::size_t i = 0; i < lines.size() && i < kShown; ++i)
    out += (i ? " " : "") + shownText(lines[i]) + (lines[i].ends_with('.') ? "" : ".");
  if (lines.size() > kShown) out += " And " + std::to_string(lines.size() - kShown) + " more.";
  return out;
}
// After the moved text when some confirmed photos stayed.
inline std::string leftInPlace(const std::vector<std::string>& lines) {
  return " " + std::to_string(lines.size()) +
         " photo(s) stayed where they were: " + leftLines(lines);
}
// After the moved text when some chosen photos were left out before the question (changed or
// gone, a favourite now, on a network drive).
inline std::string passedOver(const std::vector<std::string>& lines) {
  return " " + std::to_string(lines.size()) + " photo(s) were not offered: " + leftLines(lines);
}
// Nothing moved because the photo to keep of each group left changed; the chosen photos of the
// other groups that were not offered (`passed`, "PATH: reason" lines) are named too.
inline std::string nothingKept(const std::string& groups,
                               const std::vector<std::string>& passed = {}) {
  return "Nothing was deleted: the photo to keep changed or is gone since the scan in " + groups +
         "." + (passed.empty() ? std::string() : passedOver(passed)) +
         " Run find_photo_duplicates again.";
}
inline constexpr std::string_view nothingToDelete =
    "Nothing to delete (no identical groups selected, or all extras are Favorites).";

}  // namespace zwil::PhotoTexts
