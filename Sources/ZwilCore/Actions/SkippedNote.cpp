/*
 * Builds a short text from the walk's statistics, collecting parts in a list and joining them at
 * the end, so no part needs to know whether another comes before it. Plain counters give a number
 * and a phrase, while path lists also show their first few entries through a shared helper.
 * Folders that could not be checked are sorted by reason with a table that fixes both wording and
 * order.
 */
#include "ZwilCore/Actions/SkippedNote.h"

#include <string_view>
#include <vector>

#include "Platform/JoinedText.h"
#include "Platform/LinuxWording.h"
#include "ZwilCore/Engine/ShownText.h"
#include "ZwilCore/Engine/WalkStats.h"

namespace zwil::ZwilActions {

namespace {

// Limits the paths shown per part, not the counts: with 7 undecodable names the part says 7 and
// names 5.
constexpr std::size_t kNotePaths = 5;

// The parts on folders not checked, in the order shown, each before its paths. Only folders the
// permissions kept out are asked access for: no access given helps the others.
struct ReasonPart {
  UncheckedFolder::Reason reason;
  // Placed straight after the count, so the literals below begin with a space.
  std::string_view text;
};
constexpr ReasonPart kReasonParts[] = {
    {UncheckedFolder::Reason::unreadable, platform::LinuxWording::kSkippedUnreadable.linuxText},
    {UncheckedFolder::Reason::undecodable,
     " folder(s) or file(s) have names that aren't valid UTF-8, so they weren't checked: "},
    {UncheckedFolder::Reason::tooLong,
     " folder(s) have paths longer than the system allows, so they weren't checked: "},
    {UncheckedFolder::Reason::tooManyOpen,
     " folder(s) couldn't be opened while too many files were open at once, so they weren't "
     "checked: "},
    {UncheckedFolder::Reason::removed,
     " folder(s) were removed during the scan, so they weren't checked: "}};

std::string firstPaths(const std::vector<std::string>& paths) {
  std::string text;
  for (std::size_t i = 0; i < paths.size() && i < kNotePaths; ++i) {
    if (i > 0) text += ", ";
    text += shownText(paths[i]);
  }
  return text;
}

}  // namespace

std::string skippedNote(const WalkStats& stats) {
  std::vector<std::string> parts;
  if (stats.skippedProjects > 0)
    parts.push_back(std::to_string(stats.skippedProjects) +
                    " code project folder(s) skipped on purpose (duplicates there are intentional; "
                    "include_projects to scan them)");
  if (!stats.missingRoots.empty())
    parts.push_back("Skipped — folder not found: " + firstPaths(stats.missingRoots));
  // One pass over the folders per reason keeps each part's paths in their stored order; a reason
  // with no row in the table would go unmentioned.
  for (const ReasonPart& part : kReasonParts) {
    std::vector<std::string> paths;
    for (const UncheckedFolder& folder : stats.unreadableFolders)
      if (folder.reason == part.reason) paths.push_back(folder.path);
    if (!paths.empty())
      parts.push_back(std::to_string(paths.size()) + std::string(part.text) + firstPaths(paths));
  }
  if (stats.skippedCloudOnly > 0)
    parts.push_back(std::to_string(stats.skippedCloudOnly) +
                    " iCloud file(s) not downloaded — skipped");
  if (stats.skippedExcluded > 0)
    parts.push_back(std::to_string(stats.skippedExcluded) + " excluded folder(s) skipped");
  // Returns before the prefix is added, so an empty list does not give a bare "Note: .".
  if (parts.empty()) return {};
  return "\nNote: " + platform::joined(parts, "; ") + ".";
}

}  // namespace zwil::ZwilActions
