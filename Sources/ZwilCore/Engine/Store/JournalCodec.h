#pragma once
// The stored form of a cleanup journal (internal to the engine): the record of undo/<id>.json.
// Keys of a journal, required: "id", "created" (a date), "moves", "undone"; "endedEarly" is
// written only when true (absent reads as false). Keys of a move:
// "original", "trashed", "size" (required), "device", "inode", "trash_device", "trash_inode"
// (left out when absent, as in journals written before them), "done" (written only when true;
// absent reads as false, as in journals written before it), "trashed_modified_ns" with
// "trashed_changed_ns" (the file's exact times in the Trash right after the move, nanoseconds
// since 1970; both or neither, left out when unknown; journals written before hold them as
// "modified" and "changed", which are read in their place). Adding a field touches this unit
// alone.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil::codec {

nlohmann::json encode(const CleanupMove& m);
CleanupMove decodeMove(const nlohmann::json& j);
nlohmann::json encode(const CleanupJournal& j);
CleanupJournal decodeJournal(const nlohmann::json& j);

// The stored text of one move: dump(encode(m)).
std::string moveRecord(const CleanupMove& m);

// Replaces `out` with the stored text of `journal`, its moves given as moveRecord texts joined
// by "," (journal.moves is not read): dump(encode(journal)) for those moves. A finished journal
// costs a copy of the moves encoded as they were appended, not their encoding again.
void journalRecord(std::string& out, const CleanupJournal& journal, std::string_view moves);

// The stored text of a journal up to its first move: journalRecord's text is journalHead's,
// the moves joined by ",", then journalTail(journal.undone). A journal written move by move is
// the head followed by its moves as they happen, and gets its tail when it is complete.
void journalHead(std::string& out, const CleanupJournal& journal);
std::string journalTail(bool undone);

// The journal read straight from its stored text: decodeJournal(parse(text)) without the
// document in between. Throws CodecError.
CleanupJournal readJournalRecord(std::string_view text);

// The same, except that a text that ends early (zero bytes after its end aside) anywhere after
// its moves began, with "created" and "id" before them (a journal written move by move and
// never completed, or cut short), is read as a journal of the moves it holds whole, not undone,
// with `endedEarly` set unless the text ends after its list of moves closed. Throws CodecError
// for any other failure, damage before the end included.
CleanupJournal readUnfinishedJournalRecord(std::string_view text);

}  // namespace zwil::codec
