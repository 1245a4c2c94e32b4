#include "ZwilCore/Engine/Walk/UncheckedFolders.h"

#include "Platform/Unicode.h"

namespace zwil {

namespace {

using Reason = UncheckedFolder::Reason;

// The words a saved line puts after the path for each reason but the plain one.
constexpr std::pair<Reason, std::string_view> kSuffixes[] = {
    {Reason::removed, " (removed during the scan)"},
    {Reason::undecodable, " (name not valid UTF-8)"},
    {Reason::tooLong, " (path longer than the system allows)"},
    {Reason::tooManyOpen, " (too many files open at once)"}};

}  // namespace

bool UncheckedFolders::note(WalkStats& stats, std::string_view path, Reason why) {
  if (!noted_.emplace(path).second) return false;
  ++stats.skippedUnreadable;
  if (stats.unreadableFolders.size() >= kMaxListedFolders) return true;
  if (!platform::isValidUtf8(path)) {
    stats.unreadableFolders.push_back({platform::replacingInvalidUtf8(path), Reason::undecodable});
    return true;
  }
  stats.unreadableFolders.push_back({std::string(path), why});
  return true;
}

std::string uncheckedFolderLine(const UncheckedFolder& folder) {
  for (const auto& [reason, suffix] : kSuffixes)
    if (folder.reason == reason) return folder.path + std::string(suffix);
  return folder.path;
}

UncheckedFolder uncheckedFolderOfLine(std::string_view line) {
  for (const auto& [reason, suffix] : kSuffixes)
    if (line.size() > suffix.size() && line.ends_with(suffix))
      return {std::string(line.substr(0, line.size() - suffix.size())), reason};
  return {std::string(line), Reason::unreadable};
}

}  // namespace zwil
