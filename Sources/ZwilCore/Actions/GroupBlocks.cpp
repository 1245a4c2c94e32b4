/*
 * Writes groups of a scan as indented text blocks that show which copy stays and which would go,
 * with fixed limits so that a large scan still gives a short list.
 */
#include "ZwilCore/Actions/GroupBlocks.h"

#include <algorithm>

#include "OstraCore/ByteFormat.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/ShownText.h"

namespace zwil::ZwilActions {

namespace {

constexpr std::size_t kRemoveLines = 5;

std::string groupBlock(const DupGroup& group) {
  // Any kind other than exact gets the similar label.
  std::string label = group.kind == DupGroup::Kind::exact
                          ? "identical"
                          : "similar photos (not selected unless you choose)";
  std::string text =
      "#" + std::to_string(group.id) + " " + label + " — keep " + shownText(group.keeper.path);
  if (auto provider = group.cloudWarning()) {
    const std::string shown = shownText(*provider);
    text += "  ⚠ in " + shown + ": removing here removes it from " + shown + " on all devices";
  }
  text += "\n    " + group.reason + "\n";
  // With 7 other copies, 5 get a line and the last line reads "…and 2 more"; with exactly 5 there
  // is no such line.
  std::size_t shown = std::min(group.others.size(), kRemoveLines);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) text += "\n";
    const FileEntry& other = group.others[i];
    text += "    remove " + shownText(other.path) + " (" + ostra::formatBytes(other.size) + ")";
  }
  if (group.others.size() > kRemoveLines)
    text += "\n    …and " + std::to_string(group.others.size() - kRemoveLines) + " more";
  return text;
}

}  // namespace

std::string groupBlocks(const ScanResult& scan, int64_t limit) {
  std::string text;
  int64_t count = 0;
  for (const DupGroup& group : scan.groups) {
    // Tested before a block is built, so a limit of 0 or less gives an empty text.
    if (count >= limit) break;
    if (count > 0) text += "\n";
    text += groupBlock(group);
    ++count;
  }
  return text;
}

}  // namespace zwil::ZwilActions
