/*
 * Answers two read-only requests from the store: one shows a saved scan, the other lists past
 * cleanups. The two factories at the end build the actions, whose handlers call the run functions
 * above them. A scan is turned into one complete text on each call and then cut to a page, so an
 * offset is a position in that text and no reading state is kept between calls. The cleanup list
 * is not paged but capped by line count.
 */
#include "ZwilCore/Actions/ScanActions.h"

#include <cmath>
#include <limits>
#include <optional>

#include "OstraCore/AgentAction.h"
#include "OstraCore/Arguments.h"
#include "OstraCore/ByteFormat.h"
#include "OstraCore/JSONValue.h"
#include "OstraCore/Schema.h"
#include "OstraCore/TextPaging.h"
#include "Platform/Int64Range.h"
#include "ZwilCore/Actions/DateText.h"
#include "ZwilCore/Actions/GroupBlocks.h"
#include "ZwilCore/Actions/SkippedNote.h"
#include "ZwilCore/Actions/ZwilActions.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/ShownText.h"

namespace zwil {

namespace {

// Applied to intact and damaged journals separately, so the list can reach 60 lines.
constexpr std::size_t kListedCleanups = 30;
using platform::kInt64End;

// A missing offset means 0 and fractions are cut off, so 12.7 becomes 12.
int64_t offsetOf(const ostra::Arguments& arguments) {
  std::optional<double> value = arguments.numberIfPresent("offset");
  // NaN names no position: read from the start, as a negative offset does.
  if (!value || std::isnan(*value)) return 0;
  double truncated = std::trunc(*value);
  // Out-of-range values are pinned to the nearest end, since casting them would be undefined. The
  // upper test uses >= because kInt64End itself no longer fits; the lower bound does fit, hence
  // the plain <.
  if (truncated >= kInt64End) return std::numeric_limits<int64_t>::max();
  if (truncated < -kInt64End) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(truncated);
}

ostra::ActionResult runGetScan(const ZwilStore& store, const ostra::Arguments& arguments) {
  std::string id = arguments.stringIfPresent("scan_id").value_or("latest");
  std::optional<ScanResult> scan = store.load(id);
  if (!scan) {
    // "latest" fails only when there is nothing to show, so it gets a hint to run a first scan
    // instead of a message about an unknown id.
    if (id == "latest") throw ostra::ActionError("No scans yet. Use find_duplicates.");
    throw ostra::ActionError("Scan " + id + " not found (only the last 20 are kept).");
  }
  int64_t offset = offsetOf(arguments);
  // The hint for the next page names the scan's own id, not "latest". Otherwise a scan saved
  // between two calls would make the offset point into a different listing.
  std::string ownID = scan->id;
  std::string page = ostra::TextPaging::page(ZwilActions::scanListing(*scan), offset,
                                             ostra::TextPaging::maxChars, [&ownID](int64_t next) {
                                               return "call get_scan with scan_id " + ownID + " and offset " +
                                                      std::to_string(next);
                                             });
  return ostra::ActionResult{std::move(page), std::nullopt};
}

ostra::ActionResult runListCleanups(const ZwilStore& store) {
  const ZwilStore::JournalList journals = store.journalList();
  return ostra::ActionResult{ZwilActions::cleanupsText(journals.entries, journals.damaged),
                             std::nullopt};
}

}  // namespace

namespace ZwilActions {

// The limit passed to groupBlocks is the largest possible, so no group is dropped here; cutting to
// size is left to the paging in runGetScan.
std::string scanListing(const ScanResult& scan) {
  return "Scan " + shownText(scan.id) + " (" + numericDateTime(scan.created) +
         "): " + std::to_string(scan.groups.size()) + " group(s), " +
         ostra::formatBytes(scan.reclaimBytes()) + " can be freed.\n" +
         groupBlocks(scan, std::numeric_limits<int64_t>::max()) + skippedNote(scan.stats);
}

std::string cleanupsText(const std::vector<ZwilStore::JournalEntry>& journals,
                         const std::vector<std::filesystem::path>& damaged) {
  // Damaged journals alone are enough to produce a list, so this sentence appears only when both
  // are empty.
  if (journals.empty() && damaged.empty()) return "No cleanups yet.";
  std::string text;
  for (std::size_t i = 0; i < journals.size() && i < kListedCleanups; ++i) {
    const CleanupJournal& journal = journals[i].second;
    if (i > 0) text += "\n";
    text += "- " + shownText(journal.id) + ": " + abbreviatedDateTime(journal.created) + " · " +
            std::to_string(journal.moves.size()) + " file(s) · " +
            ostra::formatBytes(journal.totalBytes());
    // A finished undo wins over the count. Otherwise 10 moves with 4 left read "partly undone (4
    // left)", and a cleanup with all its moves left gets no remark.
    if (journal.undone) text += " · undone";
    else if (const std::size_t left = journal.movesLeft(); left < journal.moves.size())
      text += " · partly undone (" + std::to_string(left) + " left)";
  }
  for (std::size_t i = 0; i < damaged.size() && i < kListedCleanups; ++i) {
    // Tests the text instead of the index: the first damaged line needs a break when journals came
    // before it, and none when it opens the list.
    if (!text.empty()) text += "\n";
    text += "- " + shownText(damaged[i].string()) +
            ": damaged journal \u2014 cannot be undone; its files can be restored from the Trash";
  }
  return text;
}

}  // namespace ZwilActions

// The handler captures the store by value, so the action does not depend on the caller's reference
// staying alive. The same holds for listCleanupsAction.
ostra::AgentAction getScanAction(const ZwilStore& store) {
  namespace Schema = ostra::Schema;
  return ostra::AgentAction{
      "get_scan",
      "Show Scan",
      "Show all groups of a previous scan (\"latest\" or a scan_id). Big scans come in parts — "
      "pass offset to "
      "read the next part. Read-only.",
      Schema::object(
          {{"scan_id", Schema::string("Scan id or \"latest\".")},
           {"offset", Schema::integer("Start at this character (for big scans). Default 0.")}},
          {}),
      true,
      false,
      [store](const ostra::Arguments& arguments, const ostra::Stop&) {
        return runGetScan(store, arguments);
      },
  };
}

ostra::AgentAction listCleanupsAction(const ZwilStore& store) {
  return ostra::AgentAction{
      "list_cleanups",
      "List Cleanups",
      "Past cleanups (newest first) with how many files and whether they were undone. Read-only.",
      ostra::Schema::object({}, {}),
      true,
      false,
      [store](const ostra::Arguments&, const ostra::Stop&) { return runListCleanups(store); },
  };
}

}  // namespace zwil
