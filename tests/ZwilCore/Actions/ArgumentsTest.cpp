// How the file actions read an agent's loose arguments, the catalogue agents see, and the store
// fixed at first use.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "OstraCore/ActionRegistry.h"
#include "OstraCore/AgentAction.h"
#include "OstraCore/Arguments.h"
#include "OstraCore/JSONValue.h"
#include "Platform/LinuxWording.h"
#include "ZwilCore/Actions/CleanupActions.h"
#include "ZwilCore/Actions/FindDuplicatesAction.h"
#include "ZwilCore/Actions/ZwilActions.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/Subprocess.h"
#include "support/TempHome.h"

using namespace zwil;
using ostra::ActionError;
using ostra::Arguments;
using ostra::JSONValue;
namespace fs = std::filesystem;

namespace {

// Goes through a JSON object so that the tests can list members as an agent would send them.
// Dereferencing objectValue() without a check holds because the value was made as an object one
// line earlier.
Arguments args(std::initializer_list<JSONValue::Member> members) {
  JSONValue object = JSONValue::object(members);
  return Arguments{*object.objectValue()};
}

// The message of the ActionError `body` throws, or "" when it returns.
template <class Body>
std::string failure(Body body) {
  // Any other exception type passes through and fails the test. An ActionError with an empty
  // message would look the same as a normal return, so the tables below use "" for "must succeed".
  try {
    body();
  } catch (const ActionError& e) {
    return e.message();
  }
  return "";
}

// The size limit expected when the request is too large for int64_t: 1e300 MB must stop here, not
// overflow.
const int64_t kMax = std::numeric_limits<int64_t>::max();

}  // namespace

// Puts one loose argument at a time through findRequest, with a valid folder beside it so that the
// missing-folder error cannot hide the result under test. A row that sets only one of the two
// numbers expects the default for the other: a minimum size of 1 byte, a similarity of 5.
TEST(FindArguments, MinimumSizeSimilarityAndFlags) {
  testing_support::TempHome home;
  struct Case {
    const char* name;
    JSONValue::Member member;
    int64_t minSize;
    int64_t similarity;
    // Empty when the request must succeed. Otherwise it is the exact message, and the row's two
    // numbers are not looked at.
    const char* error;
  };
  // NaN as a number, next to the text "nan" in the rows. NaN compares false with everything, so a
  // plain "less than 0" test would let it through; for min_size_mb both forms must be refused.
  const JSONValue nan = std::nan("");
  // Sizes count in units of 1,048,576 bytes: 0.5 gives 524288, and " 2,5 " is read as 2.5 and
  // gives 2621440. Similarity loses its fraction and is held within 0 to 15, so 4.9 gives 4, 20
  // gives 15 and -3 gives 0. The bound has to apply before the conversion to an integer, because
  // converting 1e300 directly is undefined in C++. A similarity of "nan" falls back to 5, while a
  // word that is no number is an error.
  const Case cases[] = {
      {"half a MiB", {"min_size_mb", 0.5}, 524288, 5, ""},
      {"zero", {"min_size_mb", 0}, 0, 5, ""},
      {"decimal comma text", {"min_size_mb", " 2,5 "}, 2621440, 5, ""},
      {"beyond the range", {"min_size_mb", 1e300}, kMax, 5, ""},
      {"null", {"min_size_mb", nullptr}, 1, 5, ""},
      {"negative", {"min_size_mb", -1}, 0, 0, "min_size_mb must be 0 or more."},
      {"NaN number", {"min_size_mb", nan}, 0, 0, "min_size_mb must be 0 or more."},
      {"NaN text", {"min_size_mb", "nan"}, 0, 0, "min_size_mb must be 0 or more."},
      {"a boolean", {"min_size_mb", true}, 0, 0, "'min_size_mb' must be a number."},
      {"similarity 4.9", {"similarity", 4.9}, 1, 4, ""},
      {"similarity 20", {"similarity", 20}, 1, 15, ""},
      {"similarity -3", {"similarity", -3}, 1, 0, ""},
      {"similarity -0.5", {"similarity", -0.5}, 1, 0, ""},
      {"similarity huge", {"similarity", 1e300}, 1, 15, ""},
      {"similarity very negative", {"similarity", -1e300}, 1, 0, ""},
      {"similarity NaN", {"similarity", "nan"}, 1, 5, ""},
      {"similarity a word", {"similarity", "strict"}, 0, 0, "'similarity' must be a number."},
      {"nothing else", {"unknown_key", 1}, 1, 5, ""},
  };
  for (const auto& c : cases) {
    Arguments a = args({{"folders", "/tmp"}, c.member});
    if (*c.error) {
      EXPECT_EQ(failure([&] { ZwilActions::findRequest(a); }), c.error) << c.name;
      continue;
    }
    ZwilActions::FindRequest r = ZwilActions::findRequest(a);
    EXPECT_EQ(r.options.scan.minSize, c.minSize) << c.name;
    EXPECT_EQ(r.options.similarity, c.similarity) << c.name;
  }

  // With folders alone every option keeps its default. An empty kinds means no filter by kind,
  // which differs from a set with nothing in it.
  ZwilActions::FindRequest r = ZwilActions::findRequest(args({{"folders", "/tmp"}}));
  EXPECT_FALSE(r.options.similarImages);
  EXPECT_FALSE(r.options.scan.includeProjects);
  EXPECT_FALSE(r.options.scan.includeHidden);
  EXPECT_FALSE(r.options.scan.kinds.has_value());
  // Flags are read loosely too: the text "yes" and the number 1 both count as true.
  r = ZwilActions::findRequest(args({{"folders", "/tmp"}, {"similar_images", "yes"}, {"include_projects", 1}}));
  EXPECT_TRUE(r.options.similarImages);
  EXPECT_TRUE(r.options.scan.includeProjects);
}

// Checks the words accepted for 'kind' and which of them mean "no filter". Upper and lower case
// are treated alike, and several words can lead to one kind, as "documents" and "other" do.
TEST(FindArguments, Kinds) {
  using Kind = FileEntry::Kind;
  using Kinds = std::optional<std::set<Kind>>;
  struct Case {
    JSONValue kind;
    Kinds expected;
    // Needed beside expected, because an empty optional is also the correct answer for "All" and
    // so cannot mark a failure.
    bool fails;
  };
  // A value that is not text (3 or null) counts as not given and yields no filter, but text that
  // matches no known word is an error, the empty string included. Singular forms are not accepted
  // across the board: "image" works, "document" does not.
  const Case cases[] = {
      {"Photos", std::set{Kind::image}, false}, {"image", std::set{Kind::image}, false},
      {"VIDEOS", std::set{Kind::video}, false}, {"music", std::set{Kind::audio}, false},
      {"documents", std::set{Kind::other}, false}, {"other", std::set{Kind::other}, false},
      {"All", std::nullopt, false},             {3, std::nullopt, false},
      {nullptr, std::nullopt, false},           {"document", std::nullopt, true},
      {"", std::nullopt, true},                 {"pictures", std::nullopt, true},
  };
  for (const auto& c : cases) {
    Arguments a = args({{"kind", c.kind}});
    if (c.fails) {
      EXPECT_EQ(failure([&] { ZwilActions::kinds(a); }), "kind must be all, images, videos, audio or documents.")
          << c.kind.jsonLine();
    } else {
      EXPECT_EQ(ZwilActions::kinds(a), c.expected) << c.kind.jsonLine();
    }
  }
  EXPECT_EQ(ZwilActions::kinds(Arguments{}), std::nullopt);
}

// Follows folder arguments from the agent's text to the paths a scan receives. The home folder
// lies under the temporary root, so the results of expanding "~" can be written out exactly.
TEST(FindArguments, FoldersAndPaths) {
  testing_support::TempHome home;
  const std::string h = (home.root() / "home").string();
  fs::create_directories(h + "/Downloads");
  const char* noFolder =
      "Give at least one folder in 'folders' (e.g. ~/Downloads). If the user didn't say which, ask them — suggest "
      "Downloads, Desktop, Documents, Pictures.";
  struct Case {
    JSONValue folders;
    std::vector<std::string> expected;  // empty: fails with the folder message
  };
  // A single text works like a list of one. Within a list, empty texts and non-texts are skipped,
  // and only when nothing remains does the request fail. Paths are tidied without needing to
  // exist: "/tmp/../tmp/./x-not-there" becomes "/tmp/x-not-there", and "~/Downloads/" loses its
  // slash. Duplicates are kept, so the second row yields the same folder twice.
  const Case cases[] = {
      {"~/Downloads", {h + "/Downloads"}},
      {JSONValue::array({"~/Downloads", "", 5, "~/Downloads/"}), {h + "/Downloads", h + "/Downloads"}},
      {JSONValue::array({"/tmp/../tmp/./x-not-there"}), {"/tmp/x-not-there"}},
      {"~", {h}},
      {JSONValue::array({""}), {}},
      {"", {}},
      {JSONValue::array({}), {}},
      {true, {}},
  };
  for (const auto& c : cases) {
    Arguments a = args({{"folders", c.folders}});
    if (c.expected.empty()) {
      EXPECT_EQ(failure([&] { ZwilActions::findRequest(a); }), noFolder) << c.folders.jsonLine();
    } else {
      EXPECT_EQ(ZwilActions::findRequest(a).folders, c.expected) << c.folders.jsonLine();
    }
  }
  EXPECT_EQ(failure([&] { ZwilActions::findRequest(Arguments{}); }), noFolder);

  // The other path arguments share the expansion of "~" and the text-or-list reading; an absolute
  // path such as "/srv/x" comes through unchanged.
  ZwilActions::FindRequest r =
      ZwilActions::findRequest(args({{"folders", "~"}, {"keep_in", "~/Documents"}, {"exclude", JSONValue::array({"~/Work", "/srv/x"})}}));
  EXPECT_EQ(r.options.keepIn, std::vector<std::string>{h + "/Documents"});
  EXPECT_EQ(r.options.scan.exclude, (std::vector<std::string>{h + "/Work", "/srv/x"}));
  // A missing key gives an empty list, not an error; it is findRequest that insists on folders.
  EXPECT_TRUE(ZwilActions::paths(Arguments{}, "keep").empty());
}

namespace {

// Groups 1, 2, 3 identical and 5 similar (4 was never there).
ScanResult fourGroups() {
  ScanResult scan;
  scan.id = "s1";
  // The gap at 4 separates a group's number from its position: a lookup by position would find a
  // fourth group, a lookup by number must not.
  for (int64_t id : {1, 2, 3, 5}) {
    DupGroup g;
    g.id = id;
    g.kind = id == 5 ? DupGroup::Kind::similar : DupGroup::Kind::exact;
    scan.groups.push_back(g);
  }
  return scan;
}

}  // namespace

// Checks how 'groups' becomes a set of group numbers, in two stages: first every item must read as
// a whole number, then each number must exist in the scan. The two stages have different messages.
TEST(TrashArguments, GroupSelection) {
  const char* invalid = "'groups' must be a list of group numbers, e.g. [1, 3].";
  using Selection = std::optional<std::set<int64_t>>;
  struct Case {
    JSONValue groups;
    Selection expected;
    const char* error;
  };
  // Fractions are dropped (3.9 gives 3), "0x2" is read as hexadecimal, and repeated numbers
  // collapse in the set. Text is read more strictly than for min_size_mb: " 3" and "3,0" are
  // refused. 1e20 lies beyond int64_t, whose maximum is about 9.2e18. An empty list is an error,
  // so that it is not mistaken for "no selection". -0.5 passes the first stage as 0 and fails the
  // second. Missing numbers are reported once each in ascending order: 9, 4, 1, 9 gives [4, 9].
  const Case cases[] = {
      {3, std::set<int64_t>{3}, ""},
      {"3", std::set<int64_t>{3}, ""},
      {JSONValue::array({3}), std::set<int64_t>{3}, ""},
      {JSONValue::array({3.9}), std::set<int64_t>{3}, ""},
      {JSONValue::array({3, 3, "3"}), std::set<int64_t>{3}, ""},
      {JSONValue::array({"1", 5, "0x2"}), std::set<int64_t>{1, 2, 5}, ""},
      {JSONValue::array({}), std::nullopt, invalid},
      {JSONValue::array({true}), std::nullopt, invalid},
      {JSONValue::array({"three"}), std::nullopt, invalid},
      {JSONValue::array({" 3"}), std::nullopt, invalid},
      {JSONValue::array({"3,0"}), std::nullopt, invalid},
      {JSONValue::array({1e20}), std::nullopt, invalid},
      {JSONValue::array({"inf"}), std::nullopt, invalid},
      {JSONValue::array({JSONValue::array({1})}), std::nullopt, invalid},
      {nullptr, std::nullopt, invalid},
      {true, std::nullopt, invalid},
      {"", std::nullopt, invalid},
      {JSONValue::array({9, 4, 1, 9}), std::nullopt, "Scan latest has no group(s) [4, 9]."},
      {JSONValue::array({-0.5}), std::nullopt, "Scan latest has no group(s) [0]."},
  };
  ScanResult scan = fourGroups();
  for (const auto& c : cases) {
    // The scan's own id is "s1" but the caller says "latest", and the expected messages repeat the
    // caller's word.
    Arguments a = args({{"scan_id", "latest"}, {"groups", c.groups}});
    if (*c.error) {
      EXPECT_EQ(failure([&] { ZwilActions::groupSelection(a, scan, "latest"); }), c.error) << c.groups.jsonLine();
    } else {
      EXPECT_EQ(ZwilActions::groupSelection(a, scan, "latest"), c.expected) << c.groups.jsonLine();
    }
  }
  // Leaving 'groups' out gives no selection and no error, whereas an explicit null in the table
  // above is refused.
  EXPECT_EQ(ZwilActions::groupSelection(args({{"scan_id", "s1"}}), scan, "s1"), std::nullopt);
}

// Counts the similar groups a cleanup would not touch; here these are 5 and 6. With no selection
// the flag decides: both are left without it, none with it. Selecting 1 and 5 leaves only 6.
TEST(TrashArguments, SimilarGroupsLeftAlone) {
  ScanResult scan = fourGroups();
  DupGroup other;
  other.id = 6;
  other.kind = DupGroup::Kind::similar;
  scan.groups.push_back(other);
  EXPECT_EQ(ZwilActions::similarLeftAlone(scan, std::nullopt, false), 2);
  EXPECT_EQ(ZwilActions::similarLeftAlone(scan, std::nullopt, true), 0);
  EXPECT_EQ(ZwilActions::similarLeftAlone(scan, std::set<int64_t>{1, 5}, false), 1);
  EXPECT_EQ(ZwilActions::similarLeftAlone(scan, std::set<int64_t>{1}, true), 2);  // a selection decides alone
}

// Pins the names, order, titles and flags of the actions. The registry holds all nine, while all()
// holds just the six file actions, which must be the registry's first six in the same order.
// Adding or moving an action means changing the rows here and the positions used in
// SchemasAsAgentsSeeThem.
TEST(Catalogue, NineActionsInOrderWithTheirFlags) {
  struct Row {
    const char* name;
    const char* title;
    bool readOnly, destructive;
    std::vector<std::string> required;
  };
  const Row rows[] = {
      {"find_duplicates", "Find Duplicates", true, false, {"folders"}},
      {"get_scan", "Show Scan", true, false, {}},
      {"trash_duplicates", "Move Duplicates to Trash", false, true, {"scan_id"}},
      {"list_cleanups", "List Cleanups", true, false, {}},
      {"undo", "Undo a Cleanup", false, false, {}},
      {"undo_last", "Undo Last Cleanup", false, false, {}},
      {"find_photo_duplicates", "Find Duplicate Photos in the Photo Library", true, false, {}},
      {"album_photo_duplicates", "Collect Duplicates in an Album", false, false, {"scan_id"}},
      {"delete_photo_duplicates", "Delete Duplicate Photos", false, true, {"scan_id"}},
  };
  const auto& registered = ZwilActions::registry().actions();
  // Fatal on purpose, like the next check: the loops below index up to these sizes, and a shorter
  // list would be read past its end.
  ASSERT_EQ(registered.size(), 9u);
  ASSERT_EQ(ZwilActions::all().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(ZwilActions::all()[i].name, registered[i].name);
  const auto& all = registered;
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(all[i].name, rows[i].name);
    EXPECT_EQ(all[i].title, rows[i].title);
    EXPECT_EQ(all[i].readOnly, rows[i].readOnly) << rows[i].name;
    EXPECT_EQ(all[i].destructive, rows[i].destructive) << rows[i].name;
    EXPECT_EQ(registered[i].name, rows[i].name);
    // An action without required arguments has no "required" member in its schema, so a missing
    // list is compared as an empty one.
    std::vector<std::string> required;
    if (const JSONValue* list = all[i].inputSchema.member("required"))
      for (const JSONValue& v : *list->arrayValue()) required.push_back(*v.stringValue());
    EXPECT_EQ(required, rows[i].required) << rows[i].name;
  }
  // Same objects every time: built once.
  EXPECT_EQ(&ZwilActions::registry(), &ZwilActions::registry());
  EXPECT_EQ(&ZwilActions::all(), &ZwilActions::all());

  // The size below counts bytes, not characters: each arrow in the text takes three bytes in
  // UTF-8. Any change of wording has to update the number.
  const std::string_view text = ZwilActions::instructions;
  // Seven lines as the product writes them, with the Linux words for "my Mac" and the photo line.
  EXPECT_EQ(text.size(), 1183u);
  EXPECT_NE(text.find("(\"clean up my computer\")"), std::string_view::npos);
  EXPECT_TRUE(text.ends_with("\nFor the photo library (the Pictures folder) use find_photo_duplicates → "
                             "album_photo_duplicates (collect in an album) or delete_photo_duplicates (moves to the "
                             "Trash; ZwilBrumo asks the user to confirm)."));
  // Six line breaks and none at the end make seven lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(text.substr(0, 48), "ZwilBrumo finds duplicate files and near-duplica");
  // Worded for Linux: no Mac, no Photos app, no confirmation by macOS.
  for (const std::string_view words :
       {"(\"clean up my computer\")", "For the photo library (the Pictures folder) use",
        "(moves to the Trash; ZwilBrumo asks the user to confirm)"})
    EXPECT_NE(text.find(words), std::string_view::npos) << words;
  // Goes through the whole replacement table, so a phrase that has an entry there but was not
  // replaced in the instructions fails with that phrase shown.
  for (const auto& r : platform::LinuxWording::all())
    EXPECT_EQ(text.find(r.macText), std::string_view::npos) << r.macText;
}

// Compares the schemas byte for byte as single JSON lines. Keys come out in alphabetical order at
// every level, so a new property belongs at its sorted place here, wherever the code adds it. The
// positions follow the rows of the test above: 0 is find_duplicates, 2 trash_duplicates, 5
// undo_last.
TEST(Catalogue, SchemasAsAgentsSeeThem) {
  const auto& all = ZwilActions::all();
  EXPECT_EQ(all[0].inputSchema.jsonLine(),
            R"({"properties":{"exclude":{"description":"Never look inside these folders.","items":{"type":"string"},"type":"array"},)"
            R"("folders":{"description":"Folders to scan, e.g. [\"~/Downloads\", \"~/Pictures\"].","items":{"type":"string"},"type":"array"},)"
            R"("include_projects":{"description":"Also scan code projects (git repos, node_modules…). Default false — duplicates there are usually intentional.","type":"boolean"},)"
            R"("keep_in":{"description":"Prefer keeping copies inside these folders, e.g. [\"~/Documents\"].","items":{"type":"string"},"type":"array"},)"
            R"("kind":{"description":"Only this kind. Default all.","enum":["all","images","videos","audio","documents"],"type":"string"},)"
            R"("min_size_mb":{"description":"Ignore files smaller than this (MB), e.g. 1024 for videos over 1 GB.","type":"number"},)"
            R"("similar_images":{"description":"Also find near-duplicate photos (resized, re-saved, bursts). Default false.","type":"boolean"},)"
            R"("similarity":{"description":"Near-duplicate strictness 0–15 (lower = stricter). Default 5.","type":"integer"}},)"
            R"("required":["folders"],"type":"object"})");
  EXPECT_EQ(all[2].inputSchema.jsonLine(),
            R"({"properties":{"groups":{"description":"Only these group numbers (may include similar groups the user approved).","items":{"type":"integer"},"type":"array"},)"
            R"("include_similar":{"description":"Also clean every similar-photo group. Default false.","type":"boolean"},)"
            R"("keep":{"description":"Files to keep (instead of / in addition to ZwilBrumo's choice).","items":{"type":"string"},"type":"array"},)"
            R"("scan_id":{"description":"Scan id from find_duplicates.","type":"string"},)"
            R"("skip":{"description":"Files the user does not want moved.","items":{"type":"string"},"type":"array"}},)"
            R"("required":["scan_id"],"type":"object"})");
  // With nothing required the "required" key is left out altogether, not written as an empty list.
  EXPECT_EQ(all[1].inputSchema.jsonLine(),
            R"({"properties":{"offset":{"description":"Start at this character (for big scans). Default 0.","type":"integer"},)"
            R"("scan_id":{"description":"Scan id or \"latest\".","type":"string"}},"type":"object"})");
  // An action without arguments still states an empty properties object.
  EXPECT_EQ(all[3].inputSchema.jsonLine(), R"({"properties":{},"type":"object"})");
  EXPECT_EQ(all[4].inputSchema.jsonLine(),
            R"({"properties":{"cleanup_id":{"description":"Cleanup id. Default: most recent.","type":"string"}},"type":"object"})");
  EXPECT_EQ(all[5].inputSchema.jsonLine(), R"({"properties":{},"type":"object"})");
  EXPECT_EQ(all[5].description, "Same as undo with no cleanup_id.");
}

// Runs only inside the fresh process started by StoreIsFixedAtFirstUse, whose environment names
// the two data folders; the first use of the store reads ZWILBRUMO_HOME, later changes are ignored.
TEST(CatalogueChild, StoreKeepsItsFirstFolder) {
  const char* first = std::getenv("ZWIL_TEST_FIRST_HOME");
  const char* second = std::getenv("ZWIL_TEST_SECOND_HOME");
  const char* tree = std::getenv("ZWIL_TEST_TREE");
  // In an ordinary run of the whole suite these variables are unset, and skipping here keeps the
  // test from changing ZWILBRUMO_HOME for the tests that follow.
  if (!first || !second || !tree) GTEST_SKIP() << "runs in the child of StoreIsFixedAtFirstUse";
  // Has to come before the first call of store() in this process; the filter given by the parent
  // makes sure no other test has called it.
  setenv("ZWILBRUMO_HOME", first, 1);
  EXPECT_EQ(ZwilActions::store().base, fs::path(first));
  setenv("ZWILBRUMO_HOME", second, 1);
  EXPECT_EQ(ZwilActions::store().base, fs::path(first));
  // A real find after the switch shows that the actions write through the same fixed store; the
  // parent then looks for the result on disk.
  ZwilActions::registry().run("find_duplicates", {{"folders", JSONValue::array({tree})}});
}

// Needs a fresh process because the store is fixed once per process, and an earlier test in this
// one may already have used it. The parent prepares the folders, runs CatalogueChild alone and
// judges by what was left on disk.
TEST(Catalogue, StoreIsFixedAtFirstUse) {
  testing_support::TempHome home;
  const fs::path first = home.root() / "first";
  const fs::path second = home.root() / "second";
  fs::create_directories(home.work() / "tree");
  testing_support::ProcessOptions options;
  options.env = {{"ZWIL_TEST_FIRST_HOME", first.string()},
                 {"ZWIL_TEST_SECOND_HOME", second.string()},
                 {"ZWIL_TEST_TREE", (home.work() / "tree").string()}};
  // The link names the running test program itself, so the child is the same binary with one test
  // selected.
  auto child = testing_support::runProcess(
      {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=CatalogueChild.StoreKeepsItsFirstFolder"}, options);
  EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
  // The exit code alone proves little: GoogleTest also ends with 0 when the test was skipped or
  // the filter matched nothing. This line appears only if the test really ran and passed.
  EXPECT_NE(child.out.find("[  PASSED  ] 1 test."), std::string::npos) << child.out;
  EXPECT_TRUE(fs::exists(first / "scans"));
  // The parent never creates this folder, so its existence would mean that the later change of
  // ZWILBRUMO_HOME had taken effect.
  EXPECT_FALSE(fs::exists(second));
}

// The application's registry works on the data folder it is built with, whatever the process's
// default: a find saves its scan there, and the cleanup and its undo read and write their
// journal there.
TEST(Catalogue, TheApplicationsRegistryWorksOnItsOwnDataFolder) {
  testing_support::TempHome home;
  const fs::path given = home.root() / "given data";
  // Two files with the same content form one group, of which one copy stays and one can go.
  testing_support::writeFile(home.work() / "tree/a.txt", "same content");
  testing_support::writeFile(home.work() / "tree/a copy.txt", "same content");
  const ZwilStore own(given);
  const ZwilStore standard(ZwilStore::defaultBase());
  // If both stores shared a folder, the checks that the standard one stays empty would mean
  // nothing, so the test stops here.
  ASSERT_NE(own.base, standard.base);
  const ostra::ActionRegistry registry = ZwilActions::appRegistry({}, own);

  registry.run("find_duplicates",
               {{"folders", JSONValue::array({(home.work() / "tree").string()})}});
  ASSERT_TRUE(own.load("latest"));
  EXPECT_FALSE(standard.load("latest"));
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // The reply must name the scan saved in the given folder.
  EXPECT_EQ(registry.run("get_scan", {}).text.rfind("Scan " + own.load("latest")->id, 0), 0u);

  EXPECT_EQ(
      registry.run("trash_duplicates", {{"scan_id", "latest"}}).text.rfind("Moved 1 file(s)", 0),
      0u);
  EXPECT_FALSE(fs::exists(home.work() / "tree/a copy.txt"));
  // Fatal because the last check reads the first journal by index.
  ASSERT_EQ(own.journals().size(), 1u);
  EXPECT_TRUE(standard.journals().empty());
  EXPECT_NE(registry.run("list_cleanups", {}).text, "No cleanups yet.");

  EXPECT_EQ(registry.run("undo_last", {}).text, "Restored 1 file(s).");
  EXPECT_TRUE(fs::exists(home.work() / "tree/a copy.txt"));
  // Undoing keeps the journal and marks it as undone, and the store is asked again so that the
  // mark is seen.
  EXPECT_TRUE(own.journals()[0].second.undone);
}
