#include "ZwilCore/Actions/SkippedNote.h"

#include <vector>

#include "Platform/JoinedText.h"
#include "Platform/LinuxWording.h"
#include "ZwilCore/Engine/ShownText.h"
#include "ZwilCore/Engine/Walk/UncheckedFolders.h"
#include "ZwilCore/Engine/WalkStats.h"

namespace zwil::ZwilActions {

namespace {

constexpr std::size_t kNotePaths = 5;

template <class T, class Line>
std::string firstPaths(const std::vector<T>& paths, Line line) {
  std::string text;
  for (std::size_t i = 0; i < paths.size() && i < kNotePaths; ++i) {
    if (i > 0) text += ", ";
    text += shownText(line(paths[i]));
  }
  return text;
}

std::string firstPaths(const std::vector<std::string>& paths) {
  return firstPaths(paths, [](const std::string& path) -> const std::string& { return path; });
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
  // Names that are not UTF-8 have a part of their own, as in the window: no access given helps.
  std::vector<UncheckedFolder> unreadable;
  std::vector<std::string> undecodable;
  for (const UncheckedFolder& folder : stats.unreadableFolders) {
    if (folder.reason == UncheckedFolder::Reason::undecodable) undecodable.push_back(folder.path);
    else unreadable.push_back(folder);
  }
  if (!unreadable.empty())
    parts.push_back(std::to_string(unreadable.size()) +
                    std::string(platform::LinuxWording::kSkippedUnreadable.linuxText) +
                    firstPaths(unreadable, uncheckedFolderLine));
  if (!undecodable.empty())
    parts.push_back(std::to_string(undecodable.size()) +
                    " folder(s) or file(s) have names that aren't valid UTF-8, so they weren't "
                    "checked: " +
                    firstPaths(undecodable));
  if (stats.skippedCloudOnly > 0)
    parts.push_back(std::to_string(stats.skippedCloudOnly) +
                    " iCloud file(s) not downloaded — skipped");
  if (stats.skippedExcluded > 0)
    parts.push_back(std::to_string(stats.skippedExcluded) + " excluded folder(s) skipped");
  if (parts.empty()) return {};
  return "\nNote: " + platform::joined(parts, "; ") + ".";
}

}  // namespace zwil::ZwilActions
