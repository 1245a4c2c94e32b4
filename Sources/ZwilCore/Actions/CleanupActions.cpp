/*
 * Builds the three actions that move duplicates to the Trash and bring them back, with the
 * argument checks and report texts behind them. A trash call loads the saved scan, checks the
 * group numbers against it, plans, moves, and then turns one outcome into both a text and a data
 * object. Undo calls take a shorter path: an optional cleanup id goes to Cleaner, and its outcome
 * becomes text only. No state is kept here between calls; the scan id and the cleanup id that the
 * agent passes back link one step to the next.
 */
#include "ZwilCore/Actions/CleanupActions.h"

#include <cmath>
#include <utility>

#include "OstraCore/AgentAction.h"
#include "OstraCore/Arguments.h"
#include "OstraCore/ByteFormat.h"
#include "OstraCore/JSONValue.h"
#include "OstraCore/Schema.h"
#include "Platform/Int64Range.h"
#include "ZwilCore/Actions/ZwilActions.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/ShownText.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil {

using ostra::JSONValue;

namespace {

// Limits the lines of a list in a report, not the files a cleanup handles.
constexpr std::size_t kListedLines = 20;
using platform::kInt64End;
constexpr const char* kGroupsMessage = "'groups' must be a list of group numbers, e.g. [1, 3].";

// Leaves out entries past the limit; callers print the full count above the list, so 35 skipped
// files read "Skipped 35:" over 20 lines. Entries go through shownText here, so callers pass them
// raw.
std::string listLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < kListedLines; ++i) {
    if (i > 0) text += "\n";
    text += "- " + shownText(lines[i]);
  }
  return text;
}

// The scan must be loaded before groupSelection, which needs its group ids to refuse unknown
// numbers. The arguments are all read before Cleaner::trash runs, so a bad one throws while no
// file has moved.
ostra::ActionResult runTrash(const ZwilStore& store, const ostra::Arguments& arguments,
                             const ostra::Stop& stop) {
  std::string scanID = arguments.string("scan_id");
  std::optional<ScanResult> scan = store.load(scanID);
  if (!scan) throw ostra::ActionError("Scan " + scanID + " not found. Run find_duplicates again.");
  std::optional<std::set<int64_t>> selection = ZwilActions::groupSelection(arguments, *scan, scanID);

  CleanOptions options;
  options.groupIDs = selection;
  options.includeSimilar = arguments.boolean("include_similar", false);
  for (std::string& path : ZwilActions::paths(arguments, "keep")) options.keepPaths.insert(std::move(path));
  for (std::string& path : ZwilActions::paths(arguments, "skip")) options.skipPaths.insert(std::move(path));

  Cleaner::Outcome outcome = Cleaner::trash(Cleaner::plan(*scan, options), store, stop);
  std::optional<std::string> cleanupID;
  if (outcome.journal) cleanupID = outcome.journal->id;
  // Counted from the scan and the request, not from the outcome: an approved similar group whose
  // files were all skipped does not count as left alone.
  int64_t leftAlone = ZwilActions::similarLeftAlone(*scan, selection, options.includeSimilar);
  return ostra::ActionResult{
      ZwilActions::trashText(outcome.moved, outcome.bytes, outcome.skipped, cleanupID, leftAlone),
      ZwilActions::trashData(outcome.moved, outcome.bytes, outcome.skipped, cleanupID)};
}

// Shared by undo and undo_last. An absent id is passed on as it is and stands for the most recent
// cleanup.
ostra::ActionResult undoWith(const ZwilStore& store, const std::optional<std::string>& id,
                             const ostra::Stop& stop) {
  return ostra::ActionResult{ZwilActions::undoText(Cleaner::undoDetailed(id, store, stop)),
                             std::nullopt};
}

}  // namespace

namespace ZwilActions {

// A number and a text give the same result: 2.9 and "2.9" both become 2, and -0.5 becomes 0.
std::optional<int64_t> groupNumber(const JSONValue& item) {
  std::optional<double> value;
  // A text converts as a whole, unlike the number getters: no trimming and no decimal comma.
  if (item.kind() == JSONValue::Kind::Number) value = item.doubleValue();
  else if (const std::string* text = item.stringValue()) value = ostra::Arguments::parseDouble(*text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  double truncated = std::trunc(*value);
  // The upper test includes its bound and the lower one does not, because a signed 64-bit integer
  // holds -2^63 but not 2^63. Casting a double outside that range is undefined, so this test must
  // stay before the cast.
  if (truncated >= kInt64End || truncated < -kInt64End) return std::nullopt;
  return static_cast<int64_t>(truncated);
}

// No set and a set mean different things to the callers: without one, include_similar decides
// about the similar groups; with one, the listed numbers do.
std::optional<std::set<int64_t>> groupSelection(const ostra::Arguments& arguments, const ScanResult& scan,
                                                const std::string& scanID) {
  auto member = arguments.raw.find("groups");
  if (member == arguments.raw.end()) return std::nullopt;
  const JSONValue* value = &member->second;
  std::vector<JSONValue> items;
  // A bare value counts as a list of one, so 3 works like [3].
  if (const JSONValue::Array* array = value->arrayValue()) items = *array;
  else items.push_back(*value);
  // An empty list is refused instead of being treated like a missing key, which would widen the
  // request to the default groups.
  if (items.empty()) throw ostra::ActionError(kGroupsMessage);

  std::set<int64_t> numbers;
  for (const JSONValue& item : items) {
    std::optional<int64_t> number = groupNumber(item);
    if (!number) throw ostra::ActionError(kGroupsMessage);
    numbers.insert(*number);
  }
  // Unknown numbers are gathered before throwing, so one error names them together: for a scan
  // with groups 1 to 3, [7, 2, 5] is refused with "group(s) [5, 7]".
  std::set<int64_t> known;
  for (const DupGroup& group : scan.groups) known.insert(group.id);
  std::vector<int64_t> unknown;
  for (int64_t number : numbers)  // a std::set: ascending, no repeats
    if (!known.count(number)) unknown.push_back(number);
  if (!unknown.empty())
    throw ostra::ActionError("Scan " + scanID + " has no " + groupList(unknown) + ".");
  return numbers;
}

std::string groupList(const std::vector<int64_t>& numbers) {
  std::string text = "group(s) [";
  for (std::size_t i = 0; i < numbers.size(); ++i)
    text += (i ? ", " : "") + std::to_string(numbers[i]);
  return text + "]";
}

// A selection overrides includeSimilar: with similar groups 2 and 4 and the selection {1, 2}, only
// group 4 is left alone, so the result is 1 even when includeSimilar is true. Without a selection
// the flag takes all similar groups or none.
int64_t similarLeftAlone(const ScanResult& scan, const std::optional<std::set<int64_t>>& selection,
                         bool includeSimilar) {
  int64_t count = 0;
  for (const DupGroup& group : scan.groups) {
    if (group.kind != DupGroup::Kind::similar) continue;
    bool taken = selection ? selection->count(group.id) > 0 : includeSimilar;
    if (!taken) ++count;
  }
  return count;
}

// Only the first sentence depends on moved; the skipped and left-alone parts follow in either
// case, so a call that moved nothing can still say why. Pass cleanupID whenever moved is above
// zero, or the sentence has a gap where the id belongs.
std::string trashText(int64_t moved, int64_t bytes, const std::vector<std::string>& skipped,
                      const std::optional<std::string>& cleanupID, int64_t leftAlone) {
  std::string text;
  if (moved > 0)
    text = "Moved " + std::to_string(moved) + " file(s) to the Trash (" +
           ostra::formatBytes(bytes) + ", freed once the Trash is emptied). Cleanup id " +
           cleanupID.value_or("") + " — undo restores them.";
  else
    text = "Nothing was moved.";
  if (!skipped.empty()) text += "\nSkipped " + std::to_string(skipped.size()) + ":\n" + listLines(skipped);
  if (leftAlone > 0)
    text += "\n" + std::to_string(leftAlone) + " similar-photo group(s) were left alone (not approved).";
  return text;
}

JSONValue trashData(int64_t moved, int64_t bytes, const std::vector<std::string>& skipped,
                    const std::optional<std::string>& cleanupID) {
  // The skipped files appear as a count only; their reasons are in the text. The cleanup_id key is
  // present even without a cleanup, with null as its value.
  return JSONValue::object({{"moved", moved},
                            {"bytes", bytes},
                            {"skipped", static_cast<int64_t>(skipped.size())},
                            {"cleanup_id", cleanupID ? JSONValue(*cleanupID) : JSONValue(nullptr)}});
}

// withoutInfo is a part of restored, not an addition to it: 5 restored, 2 of them without their
// entry, reads "Restored 5 file(s). 2 of them had lost…". Files already in place are counted
// apart.
std::string undoText(const Cleaner::UndoOutcome& undo) {
  std::string text = "Restored " + std::to_string(undo.restored) + " file(s).";
  if (undo.withoutInfo > 0)
    text +=
        " " + std::to_string(undo.withoutInfo) +
        " of them had lost their Trash entry (.trashinfo) to an emptying of the Trash; each was "
        "still the very file moved.";
  if (undo.alreadyBack > 0)
    text += " " + std::to_string(undo.alreadyBack) + " file(s) were already in place.";
  if (undo.endedEarly)
    text +=
        "\nThe cleanup's journal ends early: any files it does not list are still in the "
        "Trash; restore them from there.";
  if (!undo.problems.empty())
    text += "\nCould not restore " + std::to_string(undo.problems.size()) + ":\n" +
            listLines(undo.problems);
  if (!undo.unrecorded.empty()) {
    std::string reason = shownText(undo.unrecorded);
    // Another sentence follows the reason, so it needs a full stop, but not a second one: "disk
    // full" and "disk full." read the same.
    if (reason.back() != '.') reason += '.';
    text += "\nThe undo could not be recorded: " + reason + " Undo again to finish it.";
  }
  return text;
}

}  // namespace ZwilActions

// The handler captures a copy of the store, so the action does not depend on how long the caller's
// reference lives.
ostra::AgentAction trashDuplicatesAction(const ZwilStore& store) {
  namespace Schema = ostra::Schema;
  return ostra::AgentAction{
      "trash_duplicates",
      "Move Duplicates to Trash",
      "Move extra copies from a scan to the Trash. "
      "By default only identical copies; similar photos only with include_similar or when their "
      "groups are listed. "
      "At least one copy per group is always kept. "
      "Each file is re-checked first; network drives are never touched. "
      "Undo with undo. "
      "Ask the user before calling.",
      Schema::object(
          {
              {"scan_id", Schema::string("Scan id from find_duplicates.")},
              {"groups",
               Schema::array(
                   "integer",
                   "Only these group numbers (may include similar groups the user approved).")},
              {"include_similar",
               Schema::boolean("Also clean every similar-photo group. Default false.")},
              {"keep",
               Schema::array("string",
                             "Files to keep (instead of / in addition to ZwilBrumo's choice).")},
              {"skip", Schema::array("string", "Files the user does not want moved.")},
          },
          {"scan_id"}),
      false,
      true,
      [store](const ostra::Arguments& arguments, const ostra::Stop& stop) {
        return runTrash(store, arguments, stop);
      },
  };
}

ostra::AgentAction undoAction(const ZwilStore& store) {
  namespace Schema = ostra::Schema;
  return ostra::AgentAction{
      "undo",
      "Undo a Cleanup",
      "Put files from a cleanup back from the Trash to their original folders (default: the most "
      "recent cleanup; or give cleanup_id from list_cleanups). "
      "Never overwrites a file that now exists at the original path.",
      Schema::object({{"cleanup_id", Schema::string("Cleanup id. Default: most recent.")}}, {}),
      false,
      false,
      [store](const ostra::Arguments& arguments, const ostra::Stop& stop) {
        return undoWith(store, arguments.stringIfPresent("cleanup_id"), stop);
      },
  };
}

// The empty schema offers no id, and the handler ignores its arguments; otherwise it takes the
// same path as undo.
ostra::AgentAction undoLastAction(const ZwilStore& store) {
  return ostra::AgentAction{
      "undo_last",
      "Undo Last Cleanup",
      "Same as undo with no cleanup_id.",
      ostra::Schema::object({}, {}),
      false,
      false,
      [store](const ostra::Arguments&, const ostra::Stop& stop) {
        return undoWith(store, std::nullopt, stop);
      },
  };
}

}  // namespace zwil
