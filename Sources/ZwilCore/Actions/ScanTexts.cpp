/*
 * Turns the groups of a scan and the counters of its folder walk into the text shown to the user.
 * groupLines joins one block per group, and skippedNote collects the non-zero counters into a
 * single closing sentence. Paths pass through shownText before they enter the text, and long lists
 * are cut to a fixed number of entries. Nothing is stored or changed here.
 */
#include "ZwilCore/Actions/ScanTexts.h"

#include <algorithm>
#include <vector>

#include "Platform/LinuxWording.h"
#include "ZwilCore/Actions/ByteFormat.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/ShownText.h"
#include "ZwilCore/Engine/WalkStats.h"

namespace zwil::ZwilActions {

namespace {

constexpr std::size_t kRemoveLines = 5;
constexpr std::size_t kNotePaths = 5;

std::string groupBlock(const DupGroup& group) {
  std::string label = group.kind == DupGroup::Kind::exact ? "identical"
                                                          : "similar photos (not selected unless you choose)";
  std::string text =
      "#" + std::to_string(group.id) + " " + label + " — keep " + shownText(group.keeper.path);
  // Appended before the line break below, so the warning stays on the group's own line next to the
  // keeper.
  if (auto provider = group.cloudWarning()) {
    const std::string shown = shownText(*provider);
    text += "  ⚠ in " + shown + ": removing here removes it from " + shown + " on all devices";
  }
  text += "\n    " + group.reason + "\n";
  // With 8 extras, five get a "remove" line and the closing line says 3 more.
  std::size_t shown = std::min(group.others.size(), kRemoveLines);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) text += "\n";
    const FileEntry& other = group.others[i];
    text += "    remove " + shownText(other.path) + " (" + formatBytes(other.size) + ")";
  }
  if (group.others.size() > kRemoveLines)
    text += "\n    …and " + std::to_string(group.others.size() - kRemoveLines) + " more";
  return text;
}

// Paths past the fifth are dropped without a mark. For unreadable folders the caller puts the full
// count in front.
std::string firstPaths(const std::vector<std::string>& paths) {
  std::string text;
  for (std::size_t i = 0; i < paths.size() && i < kNotePaths; ++i) {
    if (i > 0) text += ", ";
    text += shownText(paths[i]);
  }
  return text;
}

}  // namespace

std::string groupLines(const ScanResult& scan, int64_t limit) {
  std::string text;
  int64_t count = 0;
  for (const DupGroup& group : scan.groups) {
    // Checked before a block is added, so a limit of zero or less gives an empty text.
    if (count >= limit) break;
    if (count > 0) text += "\n";
    text += groupBlock(group);
    ++count;
  }
  return text;
}

// Parts appear in the fixed order of the checks below, whatever their counts.
std::string skippedNote(const WalkStats& stats) {
  std::vector<std::string> parts;
  if (stats.skippedProjects > 0)
    parts.push_back(std::to_string(stats.skippedProjects) +
                    " code project folder(s) skipped on purpose (duplicates there are intentional; "
                    "include_projects to scan them)");
  if (!stats.missingRoots.empty())
    parts.push_back("Skipped — folder not found: " + firstPaths(stats.missingRoots));
  if (!stats.unreadableFolders.empty())
    parts.push_back(
        std::to_string(stats.unreadableFolders.size()) +
        std::string(platform::LinuxWording::kSkippedUnreadable.linuxText) +
        firstPaths(stats.unreadableFolders));
  if (stats.skippedCloudOnly > 0)
    parts.push_back(std::to_string(stats.skippedCloudOnly) + " iCloud file(s) not downloaded — skipped");
  if (stats.skippedExcluded > 0) parts.push_back(std::to_string(stats.skippedExcluded) + " excluded folder(s) skipped");
  // Returning here keeps a bare "Note: ." from appearing when nothing was skipped.
  if (parts.empty()) return {};
  // Starts with a line break of its own, so it can be appended straight to a listing that ends
  // without one.
  std::string note = "\nNote: ";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) note += "; ";
    note += parts[i];
  }
  return note + ".";
}

}  // namespace zwil::ZwilActions
