#pragma once
// trash_duplicates, undo and undo_last: the second step of a cleanup and its reversal. Every
// per-file problem is a line of the text, never an error.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ostra {
struct Arguments;
class JSONValue;
struct AgentAction;
}  // namespace ostra

namespace zwil {

struct ScanResult;
struct ZwilStore;
namespace Cleaner {
struct UndoOutcome;
}

namespace ZwilActions {

// One element of a `groups` list as a group number: a number, or a text that reads whole as one
// (no trimming, no decimal comma), truncated toward zero; nothing for anything else and for a
// value that is not finite or does not fit 64 bits.
std::optional<int64_t> groupNumber(const ostra::JSONValue& item);

// "group(s) [" + the numbers joined by ", " + "]", as the texts that name groups write them.
std::string groupList(const std::vector<int64_t>& numbers);

// The `groups` argument checked against the scan: absent when the key is missing. Throws
// ActionError for a list that names no group numbers and for numbers the scan lacks (named by
// `scanID` as the agent passed it).
std::optional<std::set<int64_t>> groupSelection(const ostra::Arguments& arguments, const ScanResult& scan,
                                                const std::string& scanID);

// Similar groups that a call with this selection leaves alone.
int64_t similarLeftAlone(const ScanResult& scan, const std::optional<std::set<int64_t>>& selection,
                         bool includeSimilar);

// The report of one cleanup. `cleanupID` is absent when nothing moved.
std::string trashText(int64_t moved, int64_t bytes, const std::vector<std::string>& skipped,
                      const std::optional<std::string>& cleanupID, int64_t leftAlone);
ostra::JSONValue trashData(int64_t moved, int64_t bytes, const std::vector<std::string>& skipped,
                           const std::optional<std::string>& cleanupID);

// The report of one undo: what came back (`withoutInfo` of it though its .trashinfo was gone),
// what was already in place, whether the cleanup's journal ends early (so more of its files may
// be in the Trash), what could not come back, and why the undo could not be recorded.
std::string undoText(const Cleaner::UndoOutcome& undo);

}  // namespace ZwilActions

ostra::AgentAction trashDuplicatesAction(const ZwilStore& store);
ostra::AgentAction undoAction(const ZwilStore& store);
ostra::AgentAction undoLastAction(const ZwilStore& store);

}  // namespace zwil
