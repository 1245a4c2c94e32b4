#include "ZwilCore/Actions/SkippedNote.h"

#include <iterator>
#include <string_view>
#include <vector>

#include "Platform/JoinedText.h"
#include "Platform/LinuxWording.h"
#include "ZwilCore/Engine/ShownText.h"
#include "ZwilCore/Engine/WalkStats.h"

namespace zwil::ZwilActions {

namespace {

constexpr std::size_t kNotePaths = 5;

// The parts of the folders not checked for a reason other than their permissions, in the order
// shown, each before its paths.
struct ReasonPart {
  UncheckedFolder::Reason reason;
  std::string_view text;
};
constexpr ReasonPart kReasonParts[] = {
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
  // Only folders the permissions kept out are asked access for; every other reason has a part of
  // its own, as in the window, so the user is never sent to fix permissions that are fine.
  std::vector<std::string> byReason[std::size(kReasonParts) + 1];
  for (const UncheckedFolder& folder : stats.unreadableFolders) {
    std::size_t part = 0;
    while (part < std::size(kReasonParts) && kReasonParts[part].reason != folder.reason) ++part;
    byReason[part].push_back(folder.path);
  }
  if (const auto& unreadable = byReason[std::size(kReasonParts)]; !unreadable.empty())
    parts.push_back(std::to_string(unreadable.size()) +
                    std::string(platform::LinuxWording::kSkippedUnreadable.linuxText) +
                    firstPaths(unreadable));
  for (std::size_t part = 0; part < std::size(kReasonParts); ++part)
    if (!byReason[part].empty())
      parts.push_back(std::to_string(byReason[part].size()) + std::string(kReasonParts[part].text) +
                      firstPaths(byReason[part]));
  if (stats.skippedCloudOnly > 0)
    parts.push_back(std::to_string(stats.skippedCloudOnly) +
                    " iCloud file(s) not downloaded — skipped");
  if (stats.skippedExcluded > 0)
    parts.push_back(std::to_string(stats.skippedExcluded) + " excluded folder(s) skipped");
  if (parts.empty()) return {};
  return "\nNote: " + platform::joined(parts, "; ") + ".";
}

}  // namespace zwil::ZwilActions
