#pragma once
// The three actions on the user's photo library: find_photo_duplicates, album_photo_duplicates
// and delete_photo_duplicates. Only the desktop application may use the library: it registers
// the actions that work here, the tool those that hand the request to the application over the
// bridge (AppBridge) and return its text. Both first check what can be checked without the
// library. Results carry text only, never data.
//
// The definitions and the routing are in PhotoActions.cpp, the find action in PhotoFind.cpp,
// album, delete and the group selection in PhotoAlbumDelete.cpp. A deletion moves only the files
// its scan recorded; a scan saved before scans recorded their files deletes nothing and says so.
// Everything is a pure function of its input, the data folder of the store given (its photo scans
// and, for forwarded actions, its bridge folder) and the answers of the questions given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Date.h"
#include "ZwilCore/Engine/Photos/PhotoQuestions.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/Progress.h"

namespace ostra {
struct ActionResult;
struct AgentAction;
struct Arguments;
}  // namespace ostra

namespace zwil {

struct PhotoGroup;
struct ZwilStore;

namespace PhotoActions {

inline constexpr double kBridgeTimeoutSeconds = 1200;

// Where an action does its work.
enum class Place { here, inApplication };
// The three actions for one place, in the same order with the same schemas, on the data folder
// of `store`. The actions working here ask the user through `questions`; forwarded ones ask
// nothing.
std::vector<ostra::AgentAction> actions(Place place, const PhotoLibrary::PhotoQuestions& questions,
                                        const ZwilStore& store);

// The photos a scan covers: [from, to), either bound open, and the scope words of its texts.
struct Range {
  std::optional<Date> from;
  std::optional<Date> to;
  std::string scope;

  bool operator==(const Range&) const = default;
};
// A year (1990 to 2100, local calendar) wins over `since` ("30d": the last 30 days from `now`);
// neither gives every photo. Throws ActionError "year must be like 2025." or
// "since must look like 30d.".
Range range(std::optional<int64_t> year, const std::optional<std::string>& since, Date now);

// The "year" argument truncated to a whole number. Throws the getter's error for a value that is
// not a number, and "year must be like 2025." for one that is not finite or too large.
std::optional<int64_t> year(const ostra::Arguments& arguments);
// The "similarity" argument truncated and clamped to 0...kMaxSimilarity; 5 when absent. Throws the
// getter's error, also for a value that reads as not-a-number.
int64_t similarity(const ostra::Arguments& arguments);

// "Photo scan ID not found. Run find_photo_duplicates again."
std::string notFound(const std::string& scanID);

// The first `limit` groups, one block each, joined by line feeds: the keeper line, up to five
// "extra" lines and "…and N more" for the rest.
std::string lines(const PhotoScanResult& scan, std::size_t limit);

// The groups a request names ("groups"), or without that key every identical group and, with
// include_similar, every similar one; in scan order. Throws ActionError.
std::vector<PhotoGroup> pickGroups(const PhotoScanResult& scan, const ostra::Arguments& arguments);

// The work itself, in the process that may use the library, asking through `questions` and
// ending early when `stop` says so (the find's fetch, the deletion's wait for the data folder);
// the photo scans are saved to and read from `store`.
// The find's scan as saved, with the action's text: the application shows this scan, not
// whatever is saved as the latest when it comes back.
struct Found {
  PhotoScanResult scan;
  std::string text;
};
Found find(const ostra::Arguments& arguments, const PhotoLibrary::PhotoQuestions& questions,
           const ZwilStore& store, const Stop& stop = {});
ostra::ActionResult findLocal(const ostra::Arguments& arguments,
                              const PhotoLibrary::PhotoQuestions& questions, const ZwilStore& store,
                              const Stop& stop = {});
ostra::ActionResult albumLocal(const ostra::Arguments& arguments,
                               const PhotoLibrary::PhotoQuestions& questions,
                               const ZwilStore& store, const Stop& stop = {});
ostra::ActionResult deleteLocal(const ostra::Arguments& arguments,
                                const PhotoLibrary::PhotoQuestions& questions,
                                const ZwilStore& store, const Stop& stop = {});

}  // namespace PhotoActions
}  // namespace zwil
