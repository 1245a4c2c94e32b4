/*
 * Converts an agent's arguments into a find request, runs the search, saves the scan and reports
 * it as text and as data. The conversion comes first and throws on the first bad argument, so the
 * folders are not searched for a request that cannot be honoured. The saved scan is what connects
 * this action to trash_duplicates: the report hands out its id, and the later call loads the scan
 * by that id. Both reports are built from the scan record alone.
 */
#include "ZwilCore/Actions/FindDuplicatesAction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "OstraCore/AgentAction.h"
#include "OstraCore/Arguments.h"
#include "OstraCore/ByteFormat.h"
#include "OstraCore/JSONValue.h"
#include "OstraCore/Schema.h"
#include "Platform/Int64Range.h"
#include "ZwilCore/Actions/GroupBlocks.h"
#include "ZwilCore/Actions/SkippedNote.h"
#include "ZwilCore/Actions/ZwilActions.h"
#include "ZwilCore/Engine/Find/DuplicateFinder.h"
#include "ZwilCore/Engine/FindOptions.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil {

using ostra::JSONValue;

namespace {

constexpr int64_t kListedGroups = 30;
constexpr double kMiB = 1048576.0;
using platform::kInt64End;

// Gives bytes: no argument means 1, an explicit 0 stays 0, and 1.5 becomes 1572864. A fraction of
// a byte is cut off.
int64_t minimumSize(const ostra::Arguments& arguments) {
  std::optional<double> megabytes = arguments.numberIfPresent("min_size_mb");
  if (!megabytes) return 1;
  // NaN fails this test too.
  if (!(*megabytes >= 0)) throw ostra::ActionError("min_size_mb must be 0 or more.");
  double bytes = *megabytes * kMiB;
  // Infinity passes the test above and ends here, as does a huge number such as 1e13; the cast
  // below would be undefined for both.
  if (bytes >= kInt64End) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(bytes);
}

int64_t similarityLimit(const ostra::Arguments& arguments) {
  std::optional<double> value = arguments.numberIfPresent("similarity");
  // NaN ("nan" as text) carries no strictness: it gets the default, as absence does.
  if (!value || std::isnan(*value)) return 5;
  // Clamped while still a double, so that infinity and huge values are in range before the cast:
  // 7.9 gives 7, -3 gives 0 and infinity gives kMaxSimilarity.
  double truncated = std::trunc(*value);
  return static_cast<int64_t>(std::clamp(truncated, 0.0, static_cast<double>(kMaxSimilarity)));
}

ostra::ActionResult run(const ZwilStore& store, const ostra::Arguments& arguments,
                        const ostra::Stop& stop) {
  ZwilActions::FindRequest request = ZwilActions::findRequest(arguments);
  ScanResult scan = DuplicateFinder::find(request.folders, request.options, {}, stop);
  // Saved before the report is built, because the text tells the agent to use the scan id. A scan
  // without groups is saved too.
  store.save(scan);
  return ostra::ActionResult{ZwilActions::findText(scan), ZwilActions::findData(scan)};
}

}  // namespace

namespace ZwilActions {

// The order of the reads decides which error an agent sees when several arguments are bad, so
// moving a line changes behaviour.
FindRequest findRequest(const ostra::Arguments& arguments) {
  FindRequest request;
  request.folders = paths(arguments, "folders");
  // Checked here although the schema requires the key: a required list can still be empty.
  if (request.folders.empty())
    throw ostra::ActionError(
        "Give at least one folder in 'folders' (e.g. ~/Downloads). If the user didn't say which, ask them — "
        "suggest Downloads, Desktop, Documents, Pictures.");
  request.options.scan.kinds = kinds(arguments);
  request.options.scan.minSize = minimumSize(arguments);
  request.options.similarImages = arguments.boolean("similar_images", false);
  request.options.similarity = similarityLimit(arguments);
  request.options.keepIn = paths(arguments, "keep_in");
  request.options.scan.exclude = paths(arguments, "exclude");
  request.options.scan.includeProjects = arguments.boolean("include_projects", false);
  // Fixed, with no argument to change it; the action's description promises that hidden files are
  // skipped.
  request.options.scan.includeHidden = false;
  return request;
}

std::string findText(const ScanResult& scan) {
  const WalkStats& stats = scan.stats;
  if (scan.groups.empty())
    return "No duplicates found in " + std::to_string(stats.files) + " file(s)." + skippedNote(stats);

  auto groupCount = static_cast<int64_t>(scan.groups.size());
  int64_t extra = scan.duplicateFiles();
  // The similar groups are totalled apart from the identical ones, because the text offers them as
  // a separate choice that needs the user's consent.
  int64_t similarGroups = 0;
  int64_t similarBytes = 0;
  for (const DupGroup& group : scan.groups) {
    if (group.kind != DupGroup::Kind::similar) continue;
    ++similarGroups;
    similarBytes = addBytes(similarBytes, group.reclaimBytes());
  }
  // Largest first; equal totals keep the map's kind order (image, video, audio, other).
  auto byKind = scan.bytesByKind();
  // The map is ordered by kind and cannot be sorted by size, so its pairs are copied out. With
  // image 300, video 900 and audio 300 the list becomes video, image, audio.
  std::vector<std::pair<FileEntry::Kind, int64_t>> kindList(byKind.begin(), byKind.end());
  std::stable_sort(kindList.begin(), kindList.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string kindText;
  for (const auto& [kind, bytes] : kindList) {
    if (!kindText.empty()) kindText += ", ";
    kindText += std::string(rawValue(kind)) + " " + ostra::formatBytes(bytes);
  }

  std::string text = "Scan " + scan.id + ": " + std::to_string(groupCount) + " group(s), " + std::to_string(extra) +
                     " extra cop" + (extra == 1 ? "y" : "ies") + " (" + kindText + ") from " +
                     std::to_string(stats.files) + " files.\n";
  text += "Identical copies: " + ostra::formatBytes(scan.exactBytes()) +
          " can be freed — selected by default.";
  if (similarGroups > 0)
    text += " Similar photos: " + std::to_string(similarGroups) + " group(s), " +
            ostra::formatBytes(similarBytes) + " — NOT selected unless the user agrees.";
  text += "\n" + groupBlocks(scan, kListedGroups);
  // The count is of groups not listed: 42 groups give 30 blocks and "…and 12 more groups".
  if (groupCount > kListedGroups)
    text += "\n…and " + std::to_string(groupCount - kListedGroups) + " more groups (get_scan for all).";
  text += skippedNote(stats);
  text += "\nNothing was moved. Ask the user, then: trash_duplicates with scan_id " + scan.id + ".";
  return text;
}

// Without groups the byte and file counts are left out, not set to 0, so a reader must look at
// "groups" before using them.
JSONValue findData(const ScanResult& scan) {
  if (scan.groups.empty()) return JSONValue::object({{"scan_id", scan.id}, {"groups", 0}});
  return JSONValue::object({{"scan_id", scan.id},
                            {"groups", static_cast<int64_t>(scan.groups.size())},
                            {"reclaim_bytes", scan.reclaimBytes()},
                            {"identical_bytes", scan.exactBytes()},
                            {"duplicate_files", scan.duplicateFiles()}});
}

}  // namespace ZwilActions

// The handler keeps its own copy of the store, as the scan is saved through it on later calls,
// when the reference given here may be gone.
ostra::AgentAction findDuplicatesAction(const ZwilStore& store) {
  namespace Schema = ostra::Schema;
  JSONValue schema = Schema::object(
      {
          {"folders",
           Schema::array("string", "Folders to scan, e.g. [\"~/Downloads\", \"~/Pictures\"].")},
          {"kind", Schema::string("Only this kind. Default all.",
                                  std::vector<std::string>{"all", "images", "videos", "audio", "documents"})},
          {"min_size_mb", Schema::number("Ignore files smaller than this (MB), e.g. 1024 for videos over 1 GB.")},
          {"similar_images",
           Schema::boolean("Also find near-duplicate photos (resized, re-saved, bursts). Default false.")},
          {"similarity", Schema::integer("Near-duplicate strictness 0–15 (lower = stricter). Default 5.")},
          {"keep_in",
           Schema::array("string",
                         "Prefer keeping copies inside these folders, e.g. [\"~/Documents\"].")},
          {"exclude", Schema::array("string", "Never look inside these folders.")},
          {"include_projects",
           Schema::boolean("Also scan code projects (git repos, node_modules…). "
                           "Default false — duplicates there are usually intentional.")},
      },
      {"folders"});
  return ostra::AgentAction{
      "find_duplicates",
      "Find Duplicates",
      "Scan folders for identical files and (optionally) near-duplicate photos. Changes nothing. "
      "Returns a scan_id, space that can be freed (by kind), and each group with the copy to keep "
      "and why. "
      "Skips system/app-data folders, app bundles, photo libraries, code projects, hidden files, "
      "symlinks and iCloud files not downloaded.",
      std::move(schema),
      true,
      false,
      [store](const ostra::Arguments& arguments, const ostra::Stop& stop) {
        return run(store, arguments, stop);
      },
  };
}

}  // namespace zwil
