/*
 * Puts together the lists of actions that front ends offer and turns two kinds of argument into
 * values the engine uses. The file actions are built for a given store; the registries add the
 * photo actions behind them through one helper, and differ only in the place, the questions and
 * the store they pass to it. Objects shared by the whole process sit in function-local statics, so
 * asking for the shared registry or action list builds the shared store first when nothing has
 * yet.
 */
#include "ZwilCore/Actions/ZwilActions.h"

#include "OstraCore/ActionRegistry.h"
#include "OstraCore/AgentAction.h"
#include "OstraCore/Arguments.h"
#include "Platform/Ascii.h"
#include "Platform/LinuxWording.h"
#include "ZwilCore/Actions/CleanupActions.h"
#include "ZwilCore/Actions/FindDuplicatesAction.h"
#include "ZwilCore/Actions/Photos/PhotoActions.h"
#include "ZwilCore/Actions/ScanActions.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil::ZwilActions {

namespace {

namespace W = platform::LinuxWording;

// Written once, with the Linux words where the text would send the agent to macOS facilities.
const std::string& instructionsText() {
  // Adjacent literals merge before + applies, so each + needs a std::string on one side, hence the
  // conversions. The string is static because the view below points into it.
  static const std::string text =
      "ZwilBrumo finds duplicate files and near-duplicate photos and moves extra copies to the Trash — never "
      "deletes permanently, every cleanup can be undone (list_cleanups / undo). Rules for you:\n"
      "1. If the user doesn't name folders " + std::string(W::kAgentsMyMac.linuxText) +
      ", suggest ~/Downloads, ~/Desktop, ~/Documents "
      "and ~/Pictures and ask which ones; never scan the whole disk or system folders (ZwilBrumo refuses "
      "them).\n"
      "2. Always two steps: find_duplicates → tell the user what would be removed and how much space → only "
      "after they agree, trash_duplicates with the scan_id.\n"
      "3. Identical copies are selected by default. Similar photos (bursts, edits, resized copies) are NOT "
      "removed unless the user explicitly agrees (include_similar or listing the groups).\n"
      "4. Respect wishes like \"keep the ones in Documents\" (keep_in), \"don't touch Work\" (exclude), \"keep "
      "this file\" (keep).\n"
      "5. Code projects (git repos, node_modules…) are skipped on purpose; RAW+JPEG pairs are never treated as "
      "duplicates.\n" +
      std::string(W::kAgentsPhotos.linuxText);
  return text;
}

}  // namespace

// Set during static initialisation, so an initialiser in another source file could run earlier and
// see an empty view.
const std::string_view instructions = instructionsText();

const ZwilStore& store() {
  static const ZwilStore shared(ZwilStore::defaultBase());
  return shared;
}

// Built anew on each call; the parameter hides the function store() in here.
std::vector<ostra::AgentAction> fileActions(const ZwilStore& store) {
  return {
      findDuplicatesAction(store), getScanAction(store), trashDuplicatesAction(store),
      listCleanupsAction(store),   undoAction(store),    undoLastAction(store),
  };
}

const std::vector<ostra::AgentAction>& all() {
  static const std::vector<ostra::AgentAction> actions = fileActions(store());
  return actions;
}

namespace {

// File actions come first, then the photo actions in the order they were given.
ostra::ActionRegistry withPhotos(PhotoActions::Place place,
                                 const PhotoLibrary::PhotoQuestions& questions,
                                 const ZwilStore& store) {
  std::vector<ostra::AgentAction> actions = fileActions(store);
  const std::vector<ostra::AgentAction> photos = PhotoActions::actions(place, questions, store);
  actions.insert(actions.end(), photos.begin(), photos.end());
  return ostra::ActionRegistry(std::move(actions));
}

}  // namespace

const ostra::ActionRegistry& registry() {
  static const ostra::ActionRegistry shared =
      withPhotos(PhotoActions::Place::inApplication, {}, store());
  return shared;
}

// Returns a new registry per call rather than a shared one, since the questions and the store come
// from the caller.
ostra::ActionRegistry appRegistry(const PhotoLibrary::PhotoQuestions& questions,
                                  const ZwilStore& store) {
  return withPhotos(PhotoActions::Place::here, questions, store);
}

// Compares in ASCII lower case, so "Photos" becomes "photos" and gives the set holding only
// Kind::image. An absent argument and "all" both give no set, which callers must read as no
// filter, not as nothing selected.
std::optional<std::set<FileEntry::Kind>> kinds(const ostra::Arguments& arguments) {
  std::optional<std::string> text = arguments.optionalString("kind");
  if (!text) return std::nullopt;
  const std::string lower = platform::asciiLower(*text);
  using Kind = FileEntry::Kind;
  if (lower == "all") return std::nullopt;
  if (lower == "images" || lower == "image" || lower == "photos") return std::set{Kind::image};
  if (lower == "videos" || lower == "video") return std::set{Kind::video};
  if (lower == "audio" || lower == "music") return std::set{Kind::audio};
  if (lower == "documents" || lower == "other") return std::set{Kind::other};
  throw ostra::ActionError("kind must be all, images, videos, audio or documents.");
}

std::vector<std::string> paths(const ostra::Arguments& arguments, std::string_view key) {
  std::vector<std::string> result;
  for (const std::string& text : arguments.stringList(key)) result.push_back(Scanner::expand(text));
  return result;
}

}  // namespace zwil::ZwilActions
