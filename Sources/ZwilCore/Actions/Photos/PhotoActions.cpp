/*
 * Defines the three photo library actions once and lets the place decide how each one runs. A call
 * first passes a check that needs no library; then it either goes to the local function in this
 * process or is sent over the bridge under the action's name. Because the definitions are shared,
 * the process that forwards and the one that does the work offer the same names and schemas.
 */
#include "ZwilCore/Actions/Photos/PhotoActions.h"

#include "OstraCore/AgentAction.h"
#include "OstraCore/Arguments.h"
#include "OstraCore/Schema.h"
#include "ZwilCore/Actions/Bridge/AppBridge.h"
#include "ZwilCore/Actions/Photos/PhotoTexts.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil::PhotoActions {

namespace {

using Local = ostra::ActionResult (*)(const ostra::Arguments&, const PhotoLibrary::PhotoQuestions&,
                                      const ZwilStore&, const Stop&);

// What the tool can check without the application, so a bad request never reaches the bridge.
void checkFind(const ostra::Arguments& arguments) {
  // The values read in this function are dropped; the calls matter for the errors they throw. The
  // year is read first, so a bad year is reported before a bad "since".
  const std::optional<int64_t> y = year(arguments);
  range(y, arguments.optionalString("since"), zwil::now());
  similarity(arguments);
}

// An id that names no file can never be found: say so here rather than in the application.
void checkScanID(const ostra::Arguments& arguments) {
  const std::string scanID = arguments.string("scan_id");
  // Only the form of the id is checked. A well-formed id of a scan that does not exist passes here
  // and is left to the code that does the work.
  if (!namesFile(scanID)) throw ostra::ActionError(notFound(scanID));
}

// Checked first wherever it runs; then the work here, or the request forwarded over the bridge.
std::function<ostra::ActionResult(const ostra::Arguments&, const ostra::Stop&)> route(
    Place place, std::string name, void (*check)(const ostra::Arguments&), Local local,
    const PhotoLibrary::PhotoQuestions& questions, const ZwilStore& store) {
  // Everything is captured by copy, since the handler runs long after this function has returned
  // and its references may have ended.
  return [place, name = std::move(name), check, local, questions, store](
             const ostra::Arguments& arguments, const ostra::Stop& stop) {
    // Must stay ahead of the branch, so that both places refuse the same requests and a refused
    // one never creates a bridge.
    check(arguments);
    if (place == Place::here) return local(arguments, questions, store, stop);
    const AppBridge bridge(store, AppBridge::Launch::whenNotRunning);
    // Sends the arguments as received, not the values the check read, so the receiver has to
    // convert them itself. The wait is limited to 1200 seconds, which is 20 minutes, and stop is
    // passed along.
    return bridge.send(name, arguments.raw, kBridgeTimeoutSeconds, stop);
  };
}

}  // namespace

// Each action's name appears twice, in its definition and in its route call. Keep the two equal:
// the second is what goes over the bridge to be matched with an action there.
std::vector<ostra::AgentAction> actions(Place place, const PhotoLibrary::PhotoQuestions& questions,
                                        const ZwilStore& store) {
  namespace Schema = ostra::Schema;
  return {
      ostra::AgentAction{
          "find_photo_duplicates",
          std::string(PhotoTexts::findTitle),
          std::string(PhotoTexts::findDescription),
          Schema::object({
              {"year", Schema::integer("Only photos taken in this year, e.g. 2025.")},
              {"since", Schema::string("Only photos from the last N days, e.g. \"30d\".")},
              {"similar_images",
               Schema::boolean("Include near-duplicates (bursts, edits). Default true.")},
              {"similarity",
               Schema::integer(
                   "Near-duplicate strictness 0\u201315 (lower = stricter). Default 5.")},
          }),
          true,
          false,
          route(place, "find_photo_duplicates", checkFind, findLocal, questions, store),
      },
      ostra::AgentAction{
          "album_photo_duplicates",
          "Collect Duplicates in an Album",
          std::string(PhotoTexts::albumDescription),
          Schema::object(
              {
                  {"scan_id", Schema::string("Photo scan id from find_photo_duplicates.")},
                  {"groups", Schema::array("integer", "Only these group numbers. Default: all.")},
              },
              {"scan_id"}),
          false,
          false,
          route(place, "album_photo_duplicates", checkScanID, albumLocal, questions, store),
      },
      ostra::AgentAction{
          "delete_photo_duplicates",
          "Delete Duplicate Photos",
          std::string(PhotoTexts::deleteDescription),
          Schema::object(
              {
                  {"scan_id",
                   Schema::string("Photo scan id from find_photo_duplicates (or \"latest\").")},
                  {"groups", Schema::array("integer", "Only these group numbers.")},
                  {"include_similar",
                   Schema::boolean("Also delete extras in similar groups. Default false.")},
              },
              {"scan_id"}),
          false,
          true,
          route(place, "delete_photo_duplicates", checkScanID, deleteLocal, questions, store),
      },
  };
}

}  // namespace zwil::PhotoActions
