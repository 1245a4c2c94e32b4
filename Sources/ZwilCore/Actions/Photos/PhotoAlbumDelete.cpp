// PhotoActions: the group selection and the album and delete actions. Neither changes the saved
// scan; the scan and the groups are checked before the photo library is asked anything.

#include <set>

#include "OstraCore/AgentAction.h"
#include "OstraCore/Arguments.h"
#include "OstraCore/JSONValue.h"
#include "ZwilCore/Actions/CleanupActions.h"
#include "ZwilCore/Actions/Photos/PhotoActions.h"
#include "ZwilCore/Actions/Photos/PhotoTexts.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/ShownText.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil::PhotoActions {

namespace {

using ostra::JSONValue;

// The scan a request names ("latest" for the newest), made by the current grouping rules.
PhotoScanResult loadScan(const ZwilStore& store, const std::string& scanID) {
  // The id goes to the store as given, "latest" included. A scan whose rules field is empty or
  // below currentRules gets the same error as one that does not exist: its groups are not taken
  // over, and the remedy, a new find, is the same for both.
  std::optional<PhotoScanResult> scan = store.loadPhotosAnyRules(scanID);
  if (!scan || !scan->rules || *scan->rules < PhotoScanResult::currentRules)
    throw ostra::ActionError(notFound(scanID));
  // Moved out of the optional because returning *scan would copy the whole record with all its
  // groups.
  return std::move(*scan);
}

}  // namespace

// The id may come straight from the request, so it passes through shownText before it is quoted.
std::string notFound(const std::string& scanID) {
  return "Photo scan " + shownText(scanID) + " not found. Run find_photo_duplicates again.";
}

// Returns the chosen groups in scan order, whatever order the request used. Without a "groups"
// argument it falls back to the identical groups; with one, the selection either resolves
// completely or throws, so a caller never acts on part of a list.
std::vector<PhotoGroup> pickGroups(const PhotoScanResult& scan, const ostra::Arguments& arguments) {
  std::vector<PhotoGroup> picked;
  const auto member = arguments.raw.find("groups");
  if (member == arguments.raw.end()) {
    // include_similar counts only on this path. A similar group named by its number below is
    // picked without it.
    const bool similarToo = arguments.boolean("include_similar", false);
    for (const PhotoGroup& group : scan.groups)
      if (group.kind == DupGroup::Kind::exact || similarToo) picked.push_back(group);
    return picked;
  }
  // A bare value is treated as a list of one and meets the same checks. An empty array leaves no
  // numbers and is refused, rather than falling back to the default selection.
  std::vector<JSONValue> items;
  if (const JSONValue::Array* array = member->second.arrayValue()) items = *array;
  else items.push_back(member->second);
  // The set drops repeats, which is how the size comparison below notices them: [3, 3] gives two
  // items but one number and is refused.
  std::set<int64_t> numbers;
  for (const JSONValue& item : items) {
    const std::optional<int64_t> number = ZwilActions::groupNumber(item);
    if (number) numbers.insert(*number);
  }
  // An element that is not a group number, or one named twice, makes the whole list unusable.
  if (numbers.empty() || numbers.size() != items.size())
    throw ostra::ActionError(std::string(PhotoTexts::groupsMessage));
  // Counts distinct ids found, not groups picked, so the comparison with the requested numbers
  // stays right even if an id occurred twice in the scan.
  std::set<int64_t> found;
  for (const PhotoGroup& group : scan.groups)
    if (numbers.count(group.id)) {
      picked.push_back(group);
      found.insert(group.id);
    }
  if (found.size() < numbers.size()) {
    // For a request of [3, 9] where only 3 exists, this holds 9 alone. Walking the set puts the
    // missing numbers in ascending order.
    std::vector<int64_t> missing;
    for (int64_t number : numbers)
      if (!found.count(number)) missing.push_back(number);
    throw ostra::ActionError("Scan " + shownText(scan.id) + " has no " +
                             ZwilActions::groupList(missing) + ".");
  }
  return picked;
}

ostra::ActionResult albumLocal(const ostra::Arguments& arguments,
                               const PhotoLibrary::PhotoQuestions& questions,
                               const ZwilStore& store, const Stop&) {
  const PhotoScanResult scan = loadScan(store, arguments.string("scan_id"));
  // Without "groups" the album takes all groups, similar ones too. pickGroups would leave those
  // out by default, which is why it is called only when the argument is present.
  const std::vector<PhotoGroup> groups =
      arguments.raw.count("groups") ? pickGroups(scan, arguments) : scan.groups;
  // Only the extras are collected, never a keeper. Favorites stay in the list here, whereas
  // deleteLocal leaves them out.
  std::vector<std::string> extras;
  for (const PhotoGroup& group : groups)
    for (const PhotoAsset& photo : group.others) extras.push_back(photo.id);
  int64_t added = 0;
  // With no extras the library is not touched and no access is requested; the reply then says 0
  // were added.
  if (!extras.empty()) {
    PhotoLibrary::ensureAccess(questions);
    added = PhotoLibrary::addToAlbum(store.base, extras);
  }
  return ostra::ActionResult{"Added " + std::to_string(added) + std::string(PhotoTexts::albumAdded) +
                                 std::string(PhotoLibrary::albumName) + std::string(PhotoTexts::albumTail),
                             std::nullopt};
}

// Narrows the picked groups down to extras that may go, and returns early when nothing is left or
// nothing can be checked. Only then does it ask for access and hand over to deletePhotos, whose
// outcome decides the text.
ostra::ActionResult deleteLocal(const ostra::Arguments& arguments,
                                const PhotoLibrary::PhotoQuestions& questions,
                                const ZwilStore& store, const Stop& stop) {
  const PhotoScanResult scan = loadScan(store, arguments.string("scan_id"));
  std::vector<PhotoLibrary::DeletionGroup> groups;
  bool checkable = false;  // some group has its keeper and an extra recorded
  for (const PhotoGroup& group : pickGroups(scan, arguments)) {
    // A reference into the vector, valid only until the vector changes. After the pop_back below
    // it must not be used again, hence the immediate continue.
    PhotoLibrary::DeletionGroup& g = groups.emplace_back();
    g.number = group.id;
    g.keeper = group.keeper;
    // Favorite is the flag stored at scan time. A group whose extras are all favorites ends up
    // empty and is dropped.
    for (const PhotoAsset& photo : group.others)
      if (!photo.favorite) g.extras.push_back(photo);
    if (g.extras.empty()) {
      groups.pop_back();
      continue;
    }
    // One keeper and extra that both have a file record are enough to go on. Groups without such a
    // pair are still passed along with the others.
    for (const PhotoAsset& photo : g.extras) checkable = checkable || (g.keeper.file && photo.file);
  }
  if (groups.empty())
    return ostra::ActionResult{std::string(PhotoTexts::nothingToDelete), std::nullopt};
  if (!checkable) return ostra::ActionResult{PhotoTexts::filesNotRecorded(scan.id), std::nullopt};
  PhotoLibrary::ensureAccess(questions);
  const PhotoLibrary::DeletionOutcome outcome =
      PhotoLibrary::deletePhotos(store.base, groups, questions, stop);
  // Stays empty when no group was skipped; the branches below use that as their test.
  const std::string skipped =
      outcome.skippedGroups.empty() ? "" : ZwilActions::groupList(outcome.skippedGroups);
  // Confirmed, yet not one photo could move: that is a failure, with the reasons.
  if (outcome.moved == 0 && !outcome.leftInPlace.empty())
    throw ostra::ActionError(std::string(PhotoLibrary::deletionFailed) +
                             PhotoTexts::leftLines(outcome.leftInPlace));
  // The order of these checks matters. Skipped groups come before passed-over photos because
  // nothingKept can name both, while nothingOffered knows only the photos.
  if (outcome.moved == 0 && !outcome.declined && !skipped.empty())
    return ostra::ActionResult{PhotoTexts::nothingKept(skipped, outcome.passedOver), std::nullopt};
  if (outcome.moved == 0 && !outcome.declined && !outcome.passedOver.empty())
    return ostra::ActionResult{
        PhotoTexts::nothingOffered(PhotoTexts::leftLines(outcome.passedOver)), std::nullopt};
  // What remains with nothing moved is a declined request, or an outcome that gave no reason at
  // all.
  if (outcome.moved == 0)
    return ostra::ActionResult{std::string(PhotoTexts::deleteDeclined), std::nullopt};
  // From here something did move, so skipped groups, photos not offered and photos left behind are
  // added as remarks to a success instead of replacing it.
  std::string text =
      "Moved " + std::to_string(outcome.moved) + std::string(PhotoTexts::deleteMovedTail);
  if (!skipped.empty()) text += PhotoTexts::skippedGroups(skipped);
  if (!outcome.passedOver.empty()) text += PhotoTexts::passedOver(outcome.passedOver);
  if (!outcome.leftInPlace.empty()) text += PhotoTexts::leftInPlace(outcome.leftInPlace);
  return ostra::ActionResult{std::move(text), std::nullopt};
}

}  // namespace zwil::PhotoActions
