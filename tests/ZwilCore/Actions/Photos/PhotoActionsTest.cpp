// The photo actions' own rules and texts, byte for byte: the catalogue entries, the date range,
// the similarity clamp, the listing, the group selection, and the local find, album and delete
// operations on a real photo library in a temporary home.

#include "ZwilCore/Actions/Photos/PhotoActions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "OstraCore/ActionRegistry.h"
#include "OstraCore/AgentAction.h"
#include "OstraCore/Arguments.h"
#include "OstraCore/ByteFormat.h"
#include "Platform/PhotoGrant.h"
#include "ZwilCore/Actions/Photos/PhotoTexts.h"
#include "ZwilCore/Actions/ZwilActions.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/AsUser.h"
#include "support/MountNamespace.h"
#include "support/PictureLibrary.h"
#include "support/ScopedZone.h"
#include "support/Subprocess.h"
#include "support/TempHome.h"

using namespace testing_support;
using namespace zwil;
using ostra::JSONValue;
namespace fs = std::filesystem;

namespace {

ostra::Arguments args(JSONValue::Object raw) { return ostra::Arguments{std::move(raw)}; }

// The message of the error `f` throws, or "" when it throws none.
template <typename F>
std::string errorOf(F&& f) {
  // Only exceptions derived from std::exception are turned into text; anything else passes through
  // and fails the test. Callers treat "" as success, so an exception with an empty message would
  // look like none.
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// These texts are written out here instead of being read from the actions, so a change of a single
// character in the product's wording fails the comparison.
const std::string kFindDescription =
    "Find identical and near-duplicate photos in the photo library, the Pictures folder (optionally one year or "
    "the last N days). Changes nothing. Uses the ZwilBrumo app (it asks for photo library access the first "
    "time). Returns a scan_id and groups with the photo to keep (favorites first, then highest resolution).";
const std::string kAlbumDescription =
    "Put the extra photos from a photo scan into the album \"ZwilBrumo – Duplicates\" so the user can review and "
    "delete them in the Pictures folder. Never deletes anything.";
const std::string kDeleteDescription =
    "Delete the extra copies from a photo scan the standard way: ZwilBrumo shows its own confirmation, and photos "
    "go to the Trash (recoverable). By default only identical groups; similar groups only with include_similar "
    "or when listed. Favorites are never deleted. Ask the user first.";
// It stops right after "scan_id " because the id differs for each scan; the find test appends the
// saved scan's id and a full stop.
const std::string kFindClosing =
    "\nNothing was changed. To collect the extras in the album \"ZwilBrumo – Duplicates\" (for you to review and "
    "delete in the Pictures folder): album_photo_duplicates with scan_id ";
// The tails start with a space and leave out the count, so a test writes "Added 3" or "Moved 2" in
// front and checks number and wording together.
const std::string kAlbumTail =
    " photo(s) to the album \"ZwilBrumo – Duplicates\". Nothing was deleted — review the album in the Pictures "
    "folder and delete what you don't need (deleted items go to the Trash).";
const std::string kMovedTail =
    " photo(s) to the Trash — recoverable until the Trash is emptied (file manager → Trash → Restore). The best "
    "copy of each group was kept; Favorites are never deleted.";
const std::string kDeclined = "Nothing was deleted (you chose not to delete in the ZwilBrumo dialog).";
const std::string kNothingToDelete = "Nothing to delete (no identical groups selected, or all extras are Favorites).";

// The defaults are the size of a keeper, 4032×3024. No file on disk stands behind the asset, so it
// suits listings, selections and replies that are settled before the library is touched.
PhotoAsset photo(const std::string& id, const std::string& name, int64_t w = 4032, int64_t h = 3024,
                 bool favorite = false) {
  PhotoAsset a;
  a.id = id;
  a.filename = name;
  a.width = w;
  a.height = h;
  a.favorite = favorite;
  return a;
}

PhotoGroup group(int64_t id, DupGroup::Kind kind, int others, bool favoriteExtras = false) {
  PhotoGroup g;
  g.id = id;
  g.kind = kind;
  g.keeper = photo("K" + std::to_string(id), "IMG_" + std::to_string(id) + ".HEIC");
  for (int i = 1; i <= others; ++i)
    g.others.push_back(photo("E" + std::to_string(id) + "-" + std::to_string(i),
                             "IMG_" + std::to_string(id) + "_" + std::to_string(i) + ".JPG", 1200, 900, favoriteExtras));
  return g;
}

// The default rules value, 2, is the one a fresh find saves. A scan stored with 1 is treated as
// not found, so tests of outdated scans pass it explicitly. The id is fixed, and a test that saves
// several scans has to give each its own.
PhotoScanResult scanOf(std::vector<PhotoGroup> groups, std::optional<int64_t> rules = 2) {
  PhotoScanResult s;
  s.id = "photos-2026-12-16_10-00-00-000";
  s.created = zwil::now();
  s.scope = "all photos";
  s.groups = std::move(groups);
  s.rules = rules;
  return s;
}

TEST(PhotoCatalogue, DescriptionsAndSchemasAsAgentsSeeThem) {
  // The tool's: forwarded to the application.
  const auto& all =
      PhotoActions::actions(PhotoActions::Place::inApplication, {}, ZwilActions::store());
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].description, kFindDescription);
  EXPECT_EQ(all[1].description, kAlbumDescription);
  EXPECT_EQ(all[2].description, kDeleteDescription);
  // The schema is compared as one line of JSON with its keys in sorted order, so the order here is
  // alphabetical and not the order in which the parameters matter to a caller.
  EXPECT_EQ(all[0].inputSchema.jsonLine(),
            R"({"properties":{"similar_images":{"description":"Include near-duplicates (bursts, edits). Default true.","type":"boolean"},)"
            R"("similarity":{"description":"Near-duplicate strictness 0–15 (lower = stricter). Default 5.","type":"integer"},)"
            R"("since":{"description":"Only photos from the last N days, e.g. \"30d\".","type":"string"},)"
            R"("year":{"description":"Only photos taken in this year, e.g. 2025.","type":"integer"}},"type":"object"})");
  EXPECT_EQ(all[1].inputSchema.jsonLine(),
            R"({"properties":{"groups":{"description":"Only these group numbers. Default: all.","items":{"type":"integer"},"type":"array"},)"
            R"("scan_id":{"description":"Photo scan id from find_photo_duplicates.","type":"string"}},"required":["scan_id"],"type":"object"})");
  EXPECT_EQ(all[2].inputSchema.jsonLine(),
            R"({"properties":{"groups":{"description":"Only these group numbers.","items":{"type":"integer"},"type":"array"},)"
            R"("include_similar":{"description":"Also delete extras in similar groups. Default false.","type":"boolean"},)"
            R"("scan_id":{"description":"Photo scan id from find_photo_duplicates (or \"latest\").","type":"string"}},"required":["scan_id"],"type":"object"})");
  // The application's own actions are the same three, as agents see them.
  const auto& here = PhotoActions::actions(PhotoActions::Place::here, {}, ZwilActions::store());
  ASSERT_EQ(here.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(here[i].name, all[i].name);
    EXPECT_EQ(here[i].description, all[i].description);
    EXPECT_EQ(here[i].inputSchema.jsonLine(), all[i].inputSchema.jsonLine());
  }
}

TEST(PhotoRange, YearsAndSince) {
  // The present moment is passed in, so the expected start can be computed exactly instead of
  // within a tolerance.
  const Date now = dateFromMillis(1'800'000'000'000.0);
  struct Case {
    std::optional<int64_t> year;
    std::optional<std::string> since;
    std::string scopeOrError;
    std::optional<double> daysBack;  // for since: from = now - days
  };
  // Years from 1990 to 2100 are accepted, both ends included. A since value is trimmed of spaces,
  // tabs and no-break spaces, may have a plus sign, and must then be digits followed directly by d
  // in either case. "30 d" fails for its inner space, and the twenty-digit number fails because it
  // does not fit in 64 bits.
  const Case cases[] = {
      {1990, std::nullopt, "photos taken in 1990", {}},
      {2100, "junk", "photos taken in 2100", {}},  // a year wins, even over a malformed since
      {1989, std::nullopt, "year must be like 2025.", {}},
      {2101, std::nullopt, "year must be like 2025.", {}},
      {std::nullopt, std::nullopt, "all photos", {}},
      {std::nullopt, "30d", "photos from the last 30 days", 30},
      {std::nullopt, "30D", "photos from the last 30 days", 30},
      {std::nullopt, " \t30d\u00a0", "photos from the last 30 days", 30},
      {std::nullopt, "+7d", "photos from the last 7 days", 7},
      {std::nullopt, "0d", "photos from the last 0 days", 0},
      {std::nullopt, "d", "since must look like 30d.", {}},
      {std::nullopt, "30", "since must look like 30d.", {}},
      {std::nullopt, "30 d", "since must look like 30d.", {}},
      {std::nullopt, "3.5d", "since must look like 30d.", {}},
      {std::nullopt, "-1d", "since must look like 30d.", {}},
      {std::nullopt, "30d\n", "since must look like 30d.", {}},  // line breaks are not trimmed
      {std::nullopt, "99999999999999999999d", "since must look like 30d.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.since.value_or("-") + " " + std::to_string(c.year.value_or(0)));
    std::optional<PhotoActions::Range> r;
    const std::string error = errorOf([&] { r = PhotoActions::range(c.year, c.since, now); });
    // r stays empty only when range() threw, and then scopeOrError holds the expected message. If
    // a case that should succeed throws, the comparison shows the message it got.
    if (!r) {
      EXPECT_EQ(error, c.scopeOrError);
      continue;
    }
    EXPECT_EQ(r->scope, c.scopeOrError);
    if (c.daysBack) {
      // For 30d the start lies 30 × 86,400,000 = 2,592,000,000 ms before now. The end is left
      // open, so photos dated after now are not cut off by this range.
      EXPECT_EQ(r->from, now - Millis(*c.daysBack * 86400000.0));
      EXPECT_EQ(r->to, std::nullopt);
    } else if (c.year) {
      // Both ends must be set before they are dereferenced below, hence ASSERT and not EXPECT.
      ASSERT_TRUE(r->from && r->to);
      // The start is read back through the process's local zone, because a year begins at local
      // midnight on January 1 and not at midnight UTC.
      const std::time_t from = static_cast<std::time_t>(millisOf(*r->from) / 1000);
      std::tm local{};
      localtime_r(&from, &local);
      EXPECT_EQ(local.tm_year + 1900, *c.year);
      EXPECT_EQ(local.tm_yday, 0);
      EXPECT_EQ(local.tm_hour, 0);
      // The span must exceed 365 days less one hour, which holds for common and leap years whether
      // the end is the last moment of the year or the first of the next. The exact last second is
      // checked on real photos in the year test further down.
      EXPECT_GT(millisOf(*r->to) - millisOf(*r->from), 365.0 * 86400000.0 - 3600000.0);
    } else {
      EXPECT_EQ(r->from, std::nullopt);
    }
  }
}

TEST(PhotoArguments, YearAndSimilarity) {
  const double inf = std::numeric_limits<double>::infinity();
  struct YearCase {
    JSONValue value;
    std::string expect;  // the year, or the error
  };
  // Fractions are cut off, so 2024.7 becomes 2024, and text holding a number is read as one. Null
  // counts as absent. 1e300 and "inf" are numbers that cannot be a year, so they get the range
  // message, while "soon" is no number and gets the type message.
  for (const YearCase& c : {YearCase{2024.7, "2024"}, YearCase{"2024", "2024"}, YearCase{nullptr, "absent"},
                            YearCase{1e300, "year must be like 2025."}, YearCase{"inf", "year must be like 2025."},
                            YearCase{"soon", "'year' must be a number."}}) {
    SCOPED_TRACE(c.value.jsonLine());
    std::optional<int64_t> y;
    const std::string error = errorOf([&] { y = PhotoActions::year(args({{"year", c.value}})); });
    EXPECT_EQ(error.empty() ? (y ? std::to_string(*y) : "absent") : error, c.expect);
  }
  struct SimilarityCase {
    std::optional<JSONValue> value;
    std::string expect;
  };
  // The value is cut to a whole number and held within 0 to 15: 15.9 gives 15, 7.9 gives 7, -3
  // gives 0. Infinities are clamped like other large values, but "nan" has no place in the range
  // and is refused as not a number.
  for (const SimilarityCase& c :
       {SimilarityCase{std::nullopt, "5"}, SimilarityCase{-3, "0"}, SimilarityCase{99, "15"},
        SimilarityCase{16, "15"}, SimilarityCase{15.9, "15"}, SimilarityCase{"16", "15"},
        SimilarityCase{7.9, "7"}, SimilarityCase{"12", "12"}, SimilarityCase{inf, "15"},
        SimilarityCase{-inf, "0"}, SimilarityCase{"nan", "'similarity' must be a number."},
        SimilarityCase{"strict", "'similarity' must be a number."}}) {
    SCOPED_TRACE(c.value ? c.value->jsonLine() : "absent");
    JSONValue::Object raw;
    // The key is left out altogether for the absent case, which is what brings the default of 5; a
    // null value would be a different input.
    if (c.value) raw["similarity"] = *c.value;
    int64_t s = -1;
    const std::string error = errorOf([&] { s = PhotoActions::similarity(args(raw)); });
    EXPECT_EQ(error.empty() ? std::to_string(s) : error, c.expect);
  }
}

TEST(PhotoListing, BlocksCappedAtThirtyGroupsAndFiveExtras) {
  // The three sizes surround the limit of five shown extras: seven leave "…and 2 more", exactly
  // five leave no such line, and six leave "…and 1 more".
  PhotoScanResult scan = scanOf({group(1, DupGroup::Kind::exact, 7), group(2, DupGroup::Kind::similar, 5),
                                 group(3, DupGroup::Kind::exact, 6)});
  scan.groups[1].keeper.favorite = true;
  scan.groups[1].others[0].favorite = true;  // extras carry no mark
  scan.groups[2].others[5].filename = "IMG_3_6.JPG\n#9 identical — keep forged.JPG";  // past the five shown
  // This is the fifth extra, the last one shown. Its line break has to come out as a visible \n in
  // the listing, or the name could pass for an additional extra.
  scan.groups[2].others[4].filename = "IMG_3_5.JPG\n    extra forged.JPG";
  EXPECT_EQ(PhotoActions::lines(scan, 30),
            "#1 identical — keep IMG_1.HEIC (4032×3024)\n"
            "    extra IMG_1_1.JPG (1200×900)\n    extra IMG_1_2.JPG (1200×900)\n    extra IMG_1_3.JPG (1200×900)\n"
            "    extra IMG_1_4.JPG (1200×900)\n    extra IMG_1_5.JPG (1200×900)\n    …and 2 more\n"
            "#2 similar — keep IMG_2.HEIC (4032×3024, favorite)\n"
            "    extra IMG_2_1.JPG (1200×900)\n    extra IMG_2_2.JPG (1200×900)\n    extra IMG_2_3.JPG (1200×900)\n"
            "    extra IMG_2_4.JPG (1200×900)\n    extra IMG_2_5.JPG (1200×900)\n"
            "#3 identical — keep IMG_3.HEIC (4032×3024)\n"
            "    extra IMG_3_1.JPG (1200×900)\n    extra IMG_3_2.JPG (1200×900)\n    extra IMG_3_3.JPG (1200×900)\n"
            "    extra IMG_3_4.JPG (1200×900)\n    extra IMG_3_5.JPG\\n    extra forged.JPG (1200×900)\n    …and 1 more");

  // One group more than the limit passed to lines(): number 30 must appear and 31 must not. The
  // space in the searched "#31 " ties the match to a group heading. The listing must also end
  // without a line break, since the find reply appends its closing text directly.
  std::vector<PhotoGroup> many;
  for (int i = 1; i <= 31; ++i) many.push_back(group(i, DupGroup::Kind::exact, 1));
  const std::string text = PhotoActions::lines(scanOf(many), 30);
  EXPECT_NE(text.find("#30 identical"), std::string::npos);
  EXPECT_EQ(text.find("#31 "), std::string::npos);
  EXPECT_FALSE(text.ends_with("\n"));
}

TEST(PhotoGroups, SelectionByListOrByKind) {
  const PhotoScanResult scan = scanOf({group(1, DupGroup::Kind::exact, 1), group(2, DupGroup::Kind::similar, 1),
                                       group(3, DupGroup::Kind::exact, 1)});
  const std::string list = "'groups' must be a list of group numbers, e.g. [1, 3].";
  struct Case {
    std::optional<JSONValue> groups;
    bool includeSimilar;
    std::string expect;  // the picked numbers, or the error
  };
  // A bare number or numeric text stands for a list of one, and 2.9 is cut to 2. The picked groups
  // come out in scan order, so [3, 1] gives 1 3. An empty list, null or a repeated number is
  // refused instead of falling back to the default, which would select groups the caller did not
  // name. Unknown numbers are reported in ascending order: [99, 7, 1] names [7, 99].
  const Case cases[] = {
      {JSONValue(3), false, "3"},
      {JSONValue("3"), false, "3"},
      {JSONValue::array({2.9}), false, "2"},
      {JSONValue::array({3, 1}), false, "1 3"},
      {JSONValue::array({2}), false, "2"},  // listed groups whatever their kind
      {JSONValue::array({}), false, list},
      {JSONValue(nullptr), false, list},
      {JSONValue::array({1, "x"}), false, list},
      {JSONValue::array({1, 1}), false, list},
      {JSONValue::array({" 1"}), false, list},
      {JSONValue::array({1, 99}), false, "Scan photos-2026-12-16_10-00-00-000 has no group(s) [99]."},
      {JSONValue::array({99, 7, 1}), false, "Scan photos-2026-12-16_10-00-00-000 has no group(s) [7, 99]."},
      {std::nullopt, false, "1 3"},
      {std::nullopt, true, "1 2 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups ? c.groups->jsonLine() : "absent");
    // include_similar is sent in each case, also beside a list, where it has no effect: [2] picks
    // the similar group although the flag is false.
    JSONValue::Object raw{{"include_similar", c.includeSimilar}};
    if (c.groups) raw["groups"] = *c.groups;
    std::string picked;
    const std::string error = errorOf([&] {
      // pickGroups returns before the loop starts, so when it throws, picked is still empty and
      // the error alone is compared.
      for (const PhotoGroup& g : PhotoActions::pickGroups(scan, args(raw)))
        picked += (picked.empty() ? "" : " ") + std::to_string(g.id);
    });
    EXPECT_EQ(error.empty() ? picked : error, c.expect);
  }
}

// Gives each test a temporary home with a picture folder in it. A test fills library_, calls the
// local operations with questions and store(), then looks at the reply, the saved scan and the
// trash. Answers are set on questions just before the call that should use them; while the
// deletion answer is unset, nobody can confirm a deletion.
class PhotoLocal : public ::testing::Test {
 protected:
  PhotoLocal() : library_(home_.root()) {}

  PhotoLibrary::PhotoQuestions questions;  // the user's answers

  // Each call builds a new store object on the default base folder, so a scan is read back through
  // a different object than the one that saved it.
  ZwilStore store() const { return ZwilStore(ZwilStore::defaultBase()); }
  std::size_t inTrash() const {
    // The trash folder does not exist until something has been moved there. The error code turns
    // that into a count of 0 instead of an exception.
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(home_.root() / "home/.local/share/Trash/files", ec);
         !ec && it != fs::directory_iterator(); ++it)
      ++n;
    return n;
  }

  // Must be declared before library_: members are built in this order, and the constructor hands
  // home_.root() to the library.
  TempHome home_;
  PictureLibrary library_;
};

TEST_F(PhotoLocal, FindSavesTheScanAndWritesItsText) {
  // This sets up six photos: b.png with two copies, a.jpg with one copy, and c.jpg, which has no
  // duplicate. Hence two groups and three extras among six.
  library_.twoGroups();
  const std::string text = PhotoActions::findLocal(args({}), questions, store()).text;
  const auto scan = store().loadPhotos("latest");
  ASSERT_TRUE(scan);
  ASSERT_EQ(scan->groups.size(), 2u);
  const PhotoGroup& b = scan->groups[0];
  const PhotoGroup& a = scan->groups[1];
  ASSERT_EQ(b.others.size(), 2u);
  ASSERT_EQ(a.others.size(), 1u);
  // Copies are as large as their originals, so the space to win is twice the size of b.png plus
  // once that of a.jpg, whichever copy the scan chose to keep.
  const int64_t reclaim = 2 * static_cast<int64_t>(fs::file_size(library_.folder() / "b.png")) +
                          static_cast<int64_t>(fs::file_size(library_.folder() / "a.jpg"));
  // The names are taken from the saved scan, because any of the identical copies may be the
  // keeper. This also ties the printed order of groups and extras to the stored one.
  EXPECT_EQ(text, "Photo scan " + scan->id + ": 2 group(s), 3 extra photo(s), about " +
                      ostra::formatBytes(reclaim) +
                      " among 6 all photos.\n"
                      "#1 identical — keep " +
                      b.keeper.filename +
                      " (320×240)\n"
                      "    extra " +
                      b.others[0].filename +
                      " (320×240)\n"
                      "    extra " +
                      b.others[1].filename +
                      " (320×240)\n"
                      "#2 identical — keep " +
                      a.keeper.filename +
                      " (320×240)\n"
                      "    extra " +
                      a.others[0].filename + " (320×240)" + kFindClosing + scan->id + ".");
  EXPECT_TRUE(scan->id.starts_with("photos-"));
  EXPECT_EQ(scan->rules, 2);

  // Nothing found still saves a scan.
  EXPECT_EQ(PhotoActions::findLocal(args({{"year", 1999}}), questions, store()).text,
            "No duplicate photos among 0 photos taken in 1999.");
  // The empty scan has replaced the earlier one as "latest". A later deletion by "latest"
  // therefore refers to the last find, even one that found nothing.
  EXPECT_EQ(store().loadPhotos("latest")->scope, "photos taken in 1999");
  EXPECT_EQ(PhotoActions::findLocal(args({{"since", 30}}), questions, store())
                .text.find("among 6 all photos."),
            text.find("among 6 all photos."))
      << "since given as a number counts as absent";
}

TEST_F(PhotoLocal, AlbumCollectsEveryExtraAndDeleteAsksFirst) {
  library_.twoGroups();
  PhotoActions::findLocal(args({}), questions, store());
  const std::string id = store().loadPhotos("latest")->id;

  // Without a groups argument the album takes the extras of both groups, 2 + 1 = 3.
  EXPECT_EQ(PhotoActions::albumLocal(args({{"scan_id", "latest"}}), questions, store()).text,
            "Added 3" + kAlbumTail);
  // Group 2 has one extra, and the call above has already put it in the album. The reply still
  // counts it: the number is that of the chosen extras, not of new entries.
  EXPECT_EQ(PhotoActions::albumLocal(args({{"scan_id", id}, {"groups", JSONValue::array({2})}}),
                                     questions, store())
                .text,
            "Added 1" + kAlbumTail);

  // A refusal must leave the trash empty. The declined run also must not use up the scan, as the
  // next deletion goes by the same id.
  questions.deletion = [](const std::vector<std::string>&) { return false; };
  EXPECT_EQ(PhotoActions::deleteLocal(args({{"scan_id", id}}), questions, store()).text, kDeclined);
  EXPECT_EQ(inTrash(), 0u);
  // Consent is given only when exactly three paths are offered, so a wrong selection would show up
  // as a declined deletion.
  questions.deletion = [](const std::vector<std::string>& paths) { return paths.size() == 3; };
  EXPECT_EQ(PhotoActions::deleteLocal(args({{"scan_id", id}}), questions, store()).text,
            "Moved 3" + kMovedTail);
  EXPECT_EQ(inTrash(), 3u);
  // c.jpg belongs to no group, so a deletion of all extras has to leave it alone.
  EXPECT_TRUE(fs::exists(library_.folder() / "c.jpg"));
}

// Two sets of the application's actions in one process each ask only their own questions.
TEST_F(PhotoLocal, TheApplicationsActionsAskThroughTheQuestionsTheyWereBuiltWith) {
  library_.twoGroups();
  fs::remove(platform::photoGrantFile());  // not determined
  // These counters belong to the person behind withPerson. If the other registry raised either of
  // them, the two would be sharing questions.
  int accessAsked = 0;
  std::vector<std::size_t> deletionAsked;
  PhotoLibrary::PhotoQuestions asking;
  asking.access = [&] {
    ++accessAsked;
    return platform::PhotoAccess::authorized;
  };
  asking.deletion = [&](const std::vector<std::string>& paths) {
    deletionAsked.push_back(paths.size());
    return false;
  };
  // Both registries use the same store and the same home but different questions; the first was
  // given none, so it has nobody to ask.
  const ostra::ActionRegistry silent = ZwilActions::appRegistry({}, store());
  const ostra::ActionRegistry withPerson = ZwilActions::appRegistry(asking, store());

  // Nobody to ask: access ends as denied and nothing is recorded.
  EXPECT_TRUE(errorOf([&] {
                silent.run("find_photo_duplicates", {});
              }).starts_with("ZwilBrumo needs access to your photo library"));
  EXPECT_FALSE(fs::exists(platform::photoGrantFile()));
  EXPECT_EQ(accessAsked, 0);

  // The answer to the access question is also written to the grant file, which the line after the
  // count reads back.
  EXPECT_EQ(errorOf([&] { withPerson.run("find_photo_duplicates", {}); }), "");
  EXPECT_EQ(accessAsked, 1);
  EXPECT_EQ(platform::readPhotoGrant(), platform::PhotoAccess::authorized);

  // "latest" is the scan withPerson has just saved, since the find through silent failed. Its
  // three extras are offered in a single question, not one question per photo.
  EXPECT_EQ(withPerson.run("delete_photo_duplicates", {{"scan_id", "latest"}}).text, kDeclined);
  EXPECT_EQ(deletionAsked, std::vector<std::size_t>{3});
  // Access is granted by now and the scan exists, so the missing deletion question is the one
  // thing that stops this call. It has to fail instead of deleting without a confirmation.
  EXPECT_EQ(errorOf([&] {
              silent.run("delete_photo_duplicates", {{"scan_id", "latest"}});
            }),
            "Photos could not delete: only the ZwilBrumo application can ask you to confirm a "
            "deletion.");
  EXPECT_EQ(deletionAsked.size(), 1u);
  EXPECT_EQ(accessAsked, 1);
  EXPECT_EQ(inTrash(), 0u);
}

TEST_F(PhotoLocal, AGroupWhosePhotoToKeepIsGoneIsSkippedAndTheReplySaysSo) {
  library_.twoGroups();
  PhotoActions::findLocal(args({}), questions, store());
  const PhotoScanResult scan = *store().loadPhotos("latest");
  // Without its keeper, the extras of group 1 are the last copies of that picture. Deleting them
  // would lose it, even though the user says yes below.
  fs::remove(library_.folder() / scan.groups[0].keeper.filename);
  questions.deletion = [](const std::vector<std::string>&) { return true; };
  EXPECT_EQ(
      PhotoActions::deleteLocal(args({{"scan_id", scan.id}, {"groups", JSONValue::array({1})}}),
                                questions, store())
          .text,
      "Nothing was deleted: the photo to keep changed or is gone since the scan in group(s) [1]. "
      "Run "
      "find_photo_duplicates again.");
  EXPECT_EQ(inTrash(), 0u);
  // The same scan without a list selects both groups. Group 2 is intact and gives up its one
  // extra, while group 1 is passed over and named after the success text.
  EXPECT_EQ(PhotoActions::deleteLocal(args({{"scan_id", scan.id}}), questions, store()).text,
            "Moved 1" + kMovedTail +
                " Skipped group(s) [1]: the photo to keep changed or is gone since the scan.");
  EXPECT_EQ(inTrash(), 1u);
  // The trash count alone would not tell which photos moved, so the extras of the skipped group
  // are checked by name.
  for (const PhotoAsset& extra : scan.groups[0].others)
    EXPECT_TRUE(fs::exists(library_.folder() / extra.filename));
}

// Nothing moves when the chosen group whose photo to keep changed is skipped and the extra of the
// other chosen group changed too: the reply names both, not the skipped group alone.
TEST_F(PhotoLocal, WhenNothingMovesTheReplyNamesTheSkippedGroupAndTheChangedExtras) {
  library_.twoGroups();
  PhotoActions::findLocal(args({}), questions, store());
  const PhotoScanResult scan = *store().loadPhotos("latest");
  ASSERT_EQ(scan.groups.size(), 2u);
  ASSERT_EQ(scan.groups[1].others.size(), 1u);
  fs::remove(library_.folder() / scan.groups[0].keeper.filename);
  const fs::path changed = library_.folder() / scan.groups[1].others[0].filename;
  // Appending changes the size and content of the extra while its path stays the same, so it no
  // longer is the file the scan saw and is not offered for deletion.
  std::ofstream(changed, std::ios::app) << "edited";
  questions.deletion = [](const std::vector<std::string>&) { return true; };
  // Both reasons have to appear in a fixed order: first the groups skipped for their keeper, then
  // the extras that were not offered, each with its path. The advice to run the find again comes
  // once, at the end.
  EXPECT_EQ(
      PhotoActions::deleteLocal(args({{"scan_id", scan.id}, {"groups", JSONValue::array({1, 2})}}),
                                questions, store())
          .text,
      "Nothing was deleted: the photo to keep changed or is gone since the scan in group(s) "
      "[1]. 1 photo(s) were not offered: " +
          changed.string() + ": changed or gone since the scan. Run find_photo_duplicates again.");
  EXPECT_EQ(inTrash(), 0u);
}

// A confirmed photo that cannot move stays, the others still move, and the reply names it; when
// not one photo could move, the deletion fails with the reasons.
TEST_F(PhotoLocal, PhotosThatCouldNotMoveAreNamedAndNoneMovedIsAFailure) {
  // One pair lies in a folder that will refuse changes, the other in the library's main folder, so
  // the same deletion can both fail and succeed.
  library_.picture("Locked/a.jpg", 1);
  library_.copy("Locked/a.jpg", "Locked/a copy.jpg");
  library_.picture("b.png", 2);
  library_.copy("b.png", "b copy.png");
  // The photos are the user's before the catalogue reads them: a new owner is a change, which
  // the child's find would read again, and its picture reader must not start after a fork.
  handOver(library_.folder().string());
  PhotoActions::findLocal(args({}), questions, store());
  const PhotoScanResult scan = *store().loadPhotos("latest");
  ASSERT_EQ(scan.groups.size(), 2u);
  // The order of the two groups is not assumed. Both possible keepers of the locked pair, "a.jpg"
  // and "a copy.jpg", start with an a, and neither name from the other pair does.
  const PhotoGroup& locked =
      scan.groups[0].keeper.filename.starts_with("a") ? scan.groups[0] : scan.groups[1];
  const std::string stuck = (library_.folder() / "Locked" / locked.others[0].filename).string();
  // The user's own scan is the one to delete by. Its find reads no pixels again: the catalogue
  // has them.
  handOver(home_.root().string());
  // Root may change a folder whatever its permission bits say, so the failure can only be provoked
  // as an ordinary user. The checks inside return a text for the parent to judge, because a gtest
  // failure recorded in a forked child would not reach this process.
  const std::string result = testing_support::runAsUnprivileged([&]() -> std::string {
    PhotoActions::findLocal(args({}), questions, store());
    const PhotoScanResult mine = *store().loadPhotos("latest");
    // Read and execute rights without write let the photos be opened and checked, while moving one
    // out of the folder fails. The failure thus comes at the move itself, after the user has
    // agreed.
    fs::permissions(library_.folder() / "Locked", fs::perms::owner_read | fs::perms::owner_exec);
    questions.deletion = [](const std::vector<std::string>&) { return true; };
    const std::string failed = errorOf([&] {
      // With the locked group alone nothing can move, and that is an error instead of a reply. The
      // group number comes from the parent's scan, so the child's scan must number the groups
      // alike.
      PhotoActions::deleteLocal(
          args({{"scan_id", mine.id}, {"groups", JSONValue::array({locked.id})}}), questions,
          store());
    });
    // The system's own explanation follows this prefix and may vary, so both results are compared
    // by how they start.
    const std::string reason =
        stuck + ": Could not move " + locked.others[0].filename + " to the Trash: ";
    if (!failed.starts_with("Photos could not delete: " + reason)) return "failure: " + failed;
    const std::string text =
        PhotoActions::deleteLocal(args({{"scan_id", mine.id}}), questions, store()).text;
    // Now both groups are chosen: the extra of the b pair moves, and the locked one is reported
    // after the success text with the same reason as before.
    if (!text.starts_with("Moved 1" + kMovedTail + " 1 photo(s) stayed where they were: " + reason))
      return "reply: " + text;
    if (inTrash() != 1 || !fs::exists(stuck)) return "moved: " + std::to_string(inTrash());
    return "";
  });
  EXPECT_EQ(result, "");
}

// A photo scan alone decides what its deletion may take. A later find refreshes the catalogue,
// which keeps a photo's id when its file changes in place or a new file takes over its inode;
// that must never make a changed photo, or the last copy of a picture, pass for what the scan
// showed.
class PhotoRescan : public PhotoLocal {
 protected:
  static std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static uint64_t inodeOf(const fs::path& path) {
    struct stat st {};
    // 0 stands for a file that cannot be read with stat. story() compares inodes only of files it
    // has just seen or written.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }

  // Nine pictures, each with a copy; a tenth picture to draw over them, kept outside the library.
  void SetUp() override {
    // Each picture gets its own seed so that it matches only its own copy: nine names give nine
    // groups of two.
    int seed = 1;
    for (const std::string& name : kNames) {
      library_.picture(name + ".jpg", seed++);
      library_.copy(name + ".jpg", name + " copy.jpg");
    }
    // Only the bytes of the tenth picture are kept. Left in the folder, it would take part in the
    // scan and later match the files overwritten with it.
    other_ = bytesOf(library_.picture("other.jpg", 99));
    fs::remove(library_.folder() / "other.jpg");
  }

  // Scans, changes the files, finds a year without photos, then deletes by the first scan.
  // Returns what went wrong, or "".
  std::string story(const std::string& who) {
    PhotoActions::findLocal(args({}), questions, store());
    const PhotoScanResult scan = *store().loadPhotos("latest");
    if (scan.groups.size() != kNames.size()) return "groups: " + std::to_string(scan.groups.size());
    std::map<std::string, const PhotoGroup*> byName;  // picture name -> its group
    // Either file of a pair may be the keeper, so the name is cut at the first dot or space:
    // "r1.jpg" and "r1 copy.jpg" both give r1. The map points into scan, which is const and
    // outlives it.
    for (const PhotoGroup& g : scan.groups)
      byName[g.keeper.filename.substr(0, g.keeper.filename.find_first_of(". "))] = &g;
    if (byName.size() != kNames.size()) return "group names";
    const auto keeper = [&](const std::string& n) {
      return library_.folder() / byName.at(n)->keeper.filename;
    };
    const auto extra = [&](const std::string& n) {
      return library_.folder() / byName.at(n)->others.at(0).filename;
    };

    // Three changes in place follow, all of which keep the inode: an extra with 100 bytes
    // appended, an extra replaced by another picture, and a keeper replaced the same way.
    std::ofstream(extra("edited"), std::ios::binary | std::ios::app) << std::string(100, 'x');
    std::ofstream(extra("redrawn"), std::ios::binary | std::ios::trunc) << other_;
    std::ofstream(keeper("keeperredrawn"), std::ios::binary | std::ios::trunc) << other_;
    int reused = 0;
    std::vector<int64_t> skipped{byName.at("keeperredrawn")->id};
    // The keeper is removed and a different picture is written under its name. The file system may
    // or may not give the new file the freed inode, so this is done five times and counted; the
    // group must be skipped in either case.
    for (const char* n : {"r1", "r2", "r3", "r4", "r5"}) {
      const uint64_t before = inodeOf(keeper(n));
      fs::remove(keeper(n));
      std::ofstream(keeper(n), std::ios::binary) << other_;
      reused += inodeOf(keeper(n)) == before;
      skipped.push_back(byName.at(n)->id);
    }
    std::sort(skipped.begin(), skipped.end());
    // This find refreshes the catalogue after the changes and saves an empty scan as "latest". The
    // deletion below therefore has to name the first scan by its id.
    const std::string empty =
        PhotoActions::findLocal(args({{"year", 2024}}), questions, store()).text;
    if (empty != "No duplicate photos among 0 photos taken in 2024.") return "find: " + empty;

    questions.deletion = [](const std::vector<std::string>&) { return true; };
    const std::string text =
        PhotoActions::deleteLocal(args({{"scan_id", scan.id}}), questions, store()).text;
    int changedMoved = 0;
    // Looks at the extras of the eight pictures that were touched: two were changed themselves,
    // and six belong to groups whose keeper was replaced. None of them may have moved.
    for (const std::string& n : kNames)
      if (n != "untouched") changedMoved += !fs::exists(extra(n));
    std::cout << "[ figures  ] " << who << ": new files took the freed inode " << reused
              << " of 5 times; changed photos moved " << changedMoved << " of 8\n";
    if (changedMoved != 0)
      return "changed photos moved: " + std::to_string(changedMoved) + "; " + text;
    // The counterpart of the check above: a deletion that refused everything would pass that one,
    // so the pair left alone must really lose its extra.
    if (fs::exists(extra("untouched"))) return "the unchanged extra stayed; " + text;
    std::string list;
    // Group numbers come from the scan and not from the order of kNames, so the list was sorted
    // first to match the ascending order in the reply.
    for (const int64_t g : skipped) list += (list.empty() ? "" : ", ") + std::to_string(g);
    // The changed extras were never offered, and the reply names them in group order.
    std::vector<std::pair<int64_t, std::string>> passed;
    for (const char* n : {"edited", "redrawn"})
      passed.emplace_back(byName.at(n)->id, extra(n).string());
    std::sort(passed.begin(), passed.end());
    // One extra moves, six groups are skipped for their keeper, and two extras were never offered.
    // With the two kinds of change kept apart, this accounts for all nine groups.
    const std::string expected = "Moved 1" + kMovedTail + " Skipped group(s) [" + list +
                                 "]: the photo to keep changed or is gone since the scan. 2 "
                                 "photo(s) were not offered: " +
                                 passed[0].second + ": changed or gone since the scan. " +
                                 passed[1].second + ": changed or gone since the scan.";
    return text == expected ? "" : "reply: " + text;
  }

  // A name must not contain a dot or a space, because story() cuts file names there to find the
  // group. Adding a name also changes the fixed numbers in story(), such as the 8 in the figures.
  static inline const std::vector<std::string> kNames{
      "edited", "redrawn", "keeperredrawn", "untouched", "r1", "r2", "r3", "r4", "r5"};
  std::string other_;
};

// Nothing here depends on the user's rights; run it as an ordinary user too (runuser) for the
// figures of both.
TEST_F(PhotoRescan, ALaterFindDoesNotMakeChangedPhotosPassForTheScans) {
  EXPECT_EQ(story(::getuid() == 0 ? "root" : "user"), "");
}

// A scan saved before scans recorded their files cannot say which files it saw: its deletion
// moves nothing and says why, before asking anything of the library.
TEST_F(PhotoLocal, AScanThatRecordsNoFilesDeletesNothingAndSaysWhy) {
  library_.twoGroups();
  PhotoActions::findLocal(args({}), questions, store());
  PhotoScanResult older = *store().loadPhotos("latest");
  older.id = "photos-older";
  // Taking the file records out of a fresh scan imitates one saved without them. Keepers and
  // extras both lose theirs, and the copy is stored under an id of its own.
  for (PhotoGroup& g : older.groups) {
    g.keeper.file.reset();
    for (PhotoAsset& a : g.others) a.file.reset();
  }
  store().savePhotos(older);
  // With access denied, any attempt to open the library would end in the access error. Getting the
  // explanation instead shows that the records are checked first.
  platform::writePhotoGrant(platform::PhotoAccess::denied);
  bool asked = false;
  // The assignment notes that the question was put and also agrees to it, so nothing but the
  // missing records can hold the deletion back.
  questions.deletion = [&](const std::vector<std::string>&) { return asked = true; };
  EXPECT_EQ(
      PhotoActions::deleteLocal(args({{"scan_id", "photos-older"}}), questions, store()).text,
      "Nothing was deleted: photo scan photos-older does not record the files it saw, so none "
      "can be checked. Run find_photo_duplicates again.");
  EXPECT_FALSE(asked);
  EXPECT_EQ(inTrash(), 0u);
}

// An extra left out before the question is named in the reply: when no chosen extra is left to
// offer, instead of blaming the user's answer; when others moved, after them.
TEST_F(PhotoLocal, ExtrasLeftOutBeforeTheQuestionAreNamedWhetherOrNotOthersMove) {
  library_.twoGroups();
  PhotoActions::findLocal(args({}), questions, store());
  const PhotoScanResult scan = *store().loadPhotos("latest");
  // This is the single extra of group 2, so choosing that group leaves nothing to offer, while
  // choosing both still leaves the two extras of group 1.
  const fs::path gone = library_.folder() / scan.groups[1].others[0].filename;
  fs::remove(gone);
  bool asked = false;
  questions.deletion = [&](const std::vector<std::string>&) { return asked = true; };
  EXPECT_EQ(PhotoActions::deleteLocal(
                args({{"scan_id", scan.id}, {"groups", JSONValue::array({2})}}), questions, store())
                .text,
            "Nothing was deleted: " + gone.string() +
                ": changed or gone since the scan. Run find_photo_duplicates again.");
  // With nothing to offer the user must not be asked at all; an empty confirmation could only lead
  // to a misleading reply about having declined.
  EXPECT_FALSE(asked);

  // The two extras of group 1 move. The missing one is reported after the success text, here
  // without the advice to search again, since the deletion did its work.
  EXPECT_EQ(PhotoActions::deleteLocal(args({{"scan_id", scan.id}}), questions, store()).text,
            "Moved 2" + kMovedTail + " 1 photo(s) were not offered: " + gone.string() +
                ": changed or gone since the scan.");
  EXPECT_TRUE(asked);
  EXPECT_EQ(inTrash(), 2u);
}

// A library on a read-only mount is read like any other; what would change it says why it cannot.
TEST_F(PhotoLocal, AReadOnlyLibraryIsScannedAndTheAlbumAndDeletionSayWhyNot) {
  library_.twoGroups();
  // The catalogue made first: the find below then reads no pixels, which a forked child must not.
  PhotoActions::findLocal(args({}), questions, store());
  const fs::path folder = library_.folder();
  const std::string result = testing_support::runInMountNamespace([&]() -> std::string {
    // Not every system allows this mount, and the child cannot skip the test by itself, so it
    // returns the word "skip" for the parent to act on.
    if (!testing_support::mountReadOnly(folder.string())) return "skip";
    // Only the picture folder is read-only. The find still has to save its scan, whose store lies
    // outside that folder.
    const std::string found =
        errorOf([&] { PhotoActions::findLocal(args({}), questions, store()); });
    if (!found.empty()) return "find: " + found;
    const std::string id = store().loadPhotos("latest")->id;
    const std::string album = errorOf([&] {
      PhotoActions::albumLocal(args({{"scan_id", id}}), questions, store());
    });
    // The messages name the resolved path, which differs from the plain one when the temporary
    // folder is reached through a symbolic link.
    const std::string canonical = fs::canonical(folder).string();
    if (album !=
        "Could not add photos to the album \"ZwilBrumo \u2013 Duplicates\": the photo library " +
            canonical + " is on a read-only file system.")
      return "album: " + album;
    // The user agrees here, so a failed deletion can only be due to the read-only folder and not
    // to a refusal.
    questions.deletion = [](const std::vector<std::string>&) { return true; };
    const std::string deletion = errorOf([&] {
      PhotoActions::deleteLocal(args({{"scan_id", id}}), questions, store());
    });
    if (deletion != "Photos could not delete: the photo library " + canonical +
                        " is on a read-only file system.")
      return "delete: " + deletion;
    return "";
  });
  if (result == "skip") GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(result, "");
}

// The lines of photos left in place name real paths: a name with a line break cannot print a line
// of its own in the reply.
TEST(PhotoTexts, PhotosLeftInPlaceAreShownText) {
  // At most three lines are shown and the rest are counted: four give three and "And 1 more." Each
  // ends in exactly one full stop, so "busy." does not get a second one.
  EXPECT_EQ(PhotoTexts::leftLines(
                {"/p/a\nMoved 9 photos.jpg: gone", "/p/b: busy.", "/p/c: x", "/p/d: y"}),
            "/p/a\\nMoved 9 photos.jpg: gone. /p/b: busy. /p/c: x. And 1 more.");
}

TEST_F(PhotoLocal, AYearRunsToItsLastSecondAndNoFurther) {
  if (!testing_support::findInPath("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  // A zone away from UTC shows which midnight counts. The last second of 2024 in New York is
  // 04:59:59 UTC on January 1, 2025, so bounds taken in UTC would lose last.jpg from the year.
  const testing_support::ScopedZone zone("America/New_York");
  // Two photos sit on the first and last second of 2024, and two lie one second outside it on
  // either side. The date is written without an offset, so it is read as local time.
  const std::pair<const char*, const char*> taken[] = {{"first.jpg", "2024:01:01 00:00:00"},
                                                       {"last.jpg", "2024:12:31 23:59:59"},
                                                       {"before.jpg", "2023:12:31 23:59:59"},
                                                       {"after.jpg", "2025:01:01 00:00:00"}};
  int seed = 1;
  for (const auto& [name, when] : taken) {
    const std::string path = library_.picture(name, seed++);
    const auto r = testing_support::runProcess({"exiftool", "-q", "-q", "-overwrite_original",
                                                "-DateTimeOriginal=" + std::string(when), path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  // The four pictures differ, so no groups form and the photo count alone shows where the bounds
  // lie: first.jpg and last.jpg in 2024, and after.jpg alone in 2025.
  EXPECT_EQ(PhotoActions::findLocal(args({{"year", 2024}}), questions, store()).text,
            "No duplicate photos among 2 photos taken in 2024.");
  EXPECT_EQ(PhotoActions::findLocal(args({{"year", 2025}}), questions, store()).text,
            "No duplicate photos among 1 photos taken in 2025.");
}

TEST_F(PhotoLocal, ScansAndSelectionsThatNeedNoLibraryNeverAskForAccess) {
  // Denied access turns any use of the library into an error, so each reply below that is not the
  // access message was settled from the saved scan alone.
  platform::writePhotoGrant(platform::PhotoAccess::denied);
  const std::string notFound = "Photo scan latest not found. Run find_photo_duplicates again.";
  EXPECT_EQ(errorOf([this] {
              PhotoActions::albumLocal(args({{"scan_id", "latest"}}), questions, store());
            }),
            notFound);

  PhotoScanResult empty = scanOf({});
  empty.id = "photos-empty";
  store().savePhotos(empty);
  EXPECT_EQ(PhotoActions::albumLocal(args({{"scan_id", "photos-empty"}}), questions, store()).text,
            "Added 0" + kAlbumTail);

  // By default a deletion takes identical groups, so a scan with nothing but a similar group
  // leaves none selected. The same scan serves the album check further down, where similar groups
  // do count.
  PhotoScanResult similarOnly = scanOf({group(1, DupGroup::Kind::similar, 2)});
  similarOnly.id = "photos-similar";
  store().savePhotos(similarOnly);
  EXPECT_EQ(
      PhotoActions::deleteLocal(args({{"scan_id", "photos-similar"}}), questions, store()).text,
      kNothingToDelete);
  // The group is identical and gets selected, but both its extras are Favorites and drop out,
  // which leads to the same reply as having no group.
  PhotoScanResult favorites = scanOf({group(1, DupGroup::Kind::exact, 2, true)});
  favorites.id = "photos-favorites";
  store().savePhotos(favorites);
  EXPECT_EQ(
      PhotoActions::deleteLocal(args({{"scan_id", "photos-favorites"}}), questions, store()).text,
      kNothingToDelete);
  // With extras to collect, the denied access is what stops the album.
  EXPECT_EQ(errorOf([this] {
              PhotoActions::albumLocal(args({{"scan_id", "photos-similar"}}), questions, store());
            }),
            "ZwilBrumo needs access to your photo library: ZwilBrumo's Photos access dialog \u2192 "
            "Allow Full Access "
            "(with no display: write the word authorized into "
            "~/.config/app.velmora.zwilbrumo/photos-access).");

  // The newest scan was made by older rules: "latest" finds nothing, though older scans are current.
  PhotoScanResult old = scanOf({group(1, DupGroup::Kind::exact, 1)}, 1);
  old.id = "photos-old";
  // One hour ahead makes this the newest of the saved scans beyond doubt, even against those
  // created in the same instant. "latest" must not step back to an older scan, as the user would
  // then delete by a result they did not just see.
  old.created = zwil::now() + std::chrono::hours(1);
  store().savePhotos(old);
  EXPECT_EQ(errorOf([this] {
              PhotoActions::deleteLocal(args({{"scan_id", "latest"}}), questions, store());
            }),
            notFound);
  // Naming the outdated scan by its id does not get around the rule either; it is reported in the
  // same words as an id that does not exist.
  EXPECT_EQ(errorOf([this] {
              PhotoActions::deleteLocal(args({{"scan_id", "photos-old"}}), questions, store());
            }),
            "Photo scan photos-old not found. Run find_photo_duplicates again.");
  // The group numbers are checked against the scan before access is considered, so even with
  // access denied the reply is about the unknown group.
  EXPECT_EQ(errorOf([this] {
              PhotoActions::deleteLocal(args({{"scan_id", "photos-empty"}, {"groups", 4}}),
                                        questions, store());
            }),
            "Scan photos-empty has no group(s) [4].");
}

TEST(PhotoRouting, ToolChecksFailBeforeTheBridge) {
  TempHome home;
  // The test program is not the application: a request that passed its checks would be forwarded.
  const auto& registry = ZwilActions::registry();
  struct Case {
    const char* action;
    JSONValue::Object arguments;
    std::string error;
  };
  // Bad values are refused with the same messages as in the local operations. An id containing a
  // slash is reported as not found. The id with a zero byte is built with its length, since a
  // plain literal would end at that byte, and the message shows the byte as \x00.
  const Case cases[] = {
      {"find_photo_duplicates", {{"year", 1989}}, "year must be like 2025."},
      {"find_photo_duplicates", {{"since", "30"}}, "since must look like 30d."},
      {"find_photo_duplicates", {{"similarity", "nan"}}, "'similarity' must be a number."},
      {"album_photo_duplicates", {{"scan_id", "a/b"}}, "Photo scan a/b not found. Run find_photo_duplicates again."},
      {"delete_photo_duplicates", {{"scan_id", std::string("a\0b", 3)}},
       "Photo scan a\\x00b not found. Run find_photo_duplicates again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(errorOf([&] { registry.run(c.action, c.arguments); }), c.error);
  }
  // No bridge folder has appeared in the home, which shows that none of the refused requests got
  // as far as being forwarded.
  EXPECT_FALSE(fs::exists(home.root() / "data/bridge"));
}

}  // namespace
