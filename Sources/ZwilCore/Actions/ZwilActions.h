#pragma once
// The product's actions as agents see them: the instructions text, the one store the file actions
// work on, the six file actions, the registry every front end runs them through, and the argument
// conversions the actions share.
//
// `store`, `all` and the tool's registry are built once per process, on first use, thread-safely;
// the store's data folder (ZWILBRUMO_HOME) is therefore read once and stays fixed for the process.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/Photos/PhotoQuestions.h"

namespace ostra {
class ActionRegistry;
struct Arguments;
struct AgentAction;
}  // namespace ostra

namespace zwil {

struct ZwilStore;

namespace ZwilActions {

// Sent to AI clients with the MCP initialize result: seven lines, no line feed at the end.
extern const std::string_view instructions;

const ZwilStore& store();
// find_duplicates, get_scan, trash_duplicates, list_cleanups, undo, undo_last, on the data
// folder of `store`.
std::vector<ostra::AgentAction> fileActions(const ZwilStore& store);
// The tool's: fileActions(store()).
const std::vector<ostra::AgentAction>& all();
// The tool's: the six file actions, then the three photo actions, forwarded to the application.
const ostra::ActionRegistry& registry();
// The desktop application's: the same on the data folder of `store` (the application's own),
// with the photo actions working in this process, asking the user through `questions`.
ostra::ActionRegistry appRegistry(const PhotoLibrary::PhotoQuestions& questions,
                                  const ZwilStore& store);

// The `kind` argument as a set of file kinds; absent means every kind. Throws ActionError for
// a text outside the table.
std::optional<std::set<FileEntry::Kind>> kinds(const ostra::Arguments& arguments);

// The list under `key`, each entry with its tilde expanded and made canonical, in order,
// duplicates kept. A missing key gives an empty list. Never throws.
std::vector<std::string> paths(const ostra::Arguments& arguments, std::string_view key);

}  // namespace ZwilActions
}  // namespace zwil
