// The built zwilbrumo binary on a generated tree, the way a terminal user or an agent drives it:
// find, review, trash, list, undo, with the files on disk and the Trash checked after each step.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "OstraCore/ByteFormat.h"
#include "Platform/Unicode.h"
#include "TestTree.h"
#include "ToolRun.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/AsUser.h"
#include "support/DeepFolders.h"
#include "support/ImageFiles.h"
#include "support/ScanFiles.h"
#include "support/TempHome.h"

using namespace testing_support;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// "Scan <id>: ..." or "Scan <id> (...": the id.
std::string scanIDOf(const std::string& text) {
  auto end = text.find_first_of(": (", 5);
  return text.substr(5, end - 5);
}

// "... Cleanup id <id> — undo restores them." : the id.
std::string cleanupIDOf(const std::string& text) {
  const std::string mark = "Cleanup id ";
  auto at = text.find(mark);
  if (at == std::string::npos) return "";
  at += mark.size();
  return text.substr(at, text.find(' ', at) - at);
}

std::size_t countOf(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

class ToolFlow : public ::testing::Test {
 protected:
  fs::path trash() const { return home_.root() / "home/.local/share/Trash"; }
  fs::path store() const { return home_.root() / "data"; }

  // Names in Trash/files, and the decoded Path= of every .trashinfo.
  std::set<std::string> trashedNames() const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(trash() / "files", ec)) names.insert(e.path().filename().string());
    return names;
  }
  std::set<std::string> trashInfoPaths() const {
    std::set<std::string> paths;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(trash() / "info", ec)) {
      std::string info = readFile(e.path());
      auto at = info.find("\nPath=");
      if (at == std::string::npos) continue;
      std::string encoded = info.substr(at + 6, info.find('\n', at + 6) - at - 6), path;
      for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%' && i + 2 < encoded.size()) {
          path += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else {
          path += encoded[i];
        }
      }
      paths.insert(path);
    }
    return paths;
  }

  zwil::ScanResult savedScan(const std::string& id) const {
    auto scan = zwil::ZwilStore(store()).load(id);
    EXPECT_TRUE(scan.has_value()) << id;
    return scan.value_or(zwil::ScanResult{});
  }

  ProcessResult ok(const std::vector<std::string>& args) {
    ProcessResult run = runTool(args);
    EXPECT_EQ(run.exitCode, 0) << args.front() << "\n" << run.err;
    EXPECT_EQ(run.err, "");
    return run;
  }

  TempHome home_;
};

}  // namespace

TEST_F(ToolFlow, FindTrashListUndo) {
  TreeShape shape;
  shape.seed = 7;
  shape.groups = 3;
  shape.minCopies = 3;
  shape.maxCopies = 3;
  shape.uniques = 4;
  shape.headTwins = 1;
  TestTree tree = makeTree(home_.work() / "tree", shape);
  const std::string root = tree.root.string();
  std::map<std::string, std::string> original;  // every file and its bytes
  for (const auto& e : fs::recursive_directory_iterator(tree.root))
    if (e.is_regular_file()) original[e.path().string()] = readFile(e.path());
  const std::size_t fileCount = original.size();  // 3 x 3 + 4 + 2 = 15

  // Find, as text: nothing moves, the scan is saved, the closing sentence names its id.
  ProcessResult find = ok({"find_duplicates", "--folders", root});
  const std::string scanID = scanIDOf(find.out);
  EXPECT_TRUE(find.out.starts_with("Scan " + scanID + ": 3 group(s), 6 extra copies (")) << firstLine(find.out);
  EXPECT_NE(find.out.find(") from " + std::to_string(fileCount) + " files.\nIdentical copies: "), std::string::npos);
  EXPECT_EQ(countOf(find.out, " identical — keep " + root + "/Documents/"), 3u);
  EXPECT_TRUE(find.out.ends_with("\nNothing was moved. Ask the user, then: trash_duplicates with scan_id " + scanID + ".\n"));
  EXPECT_TRUE(fs::exists(store() / "scans" / (scanID + ".json")));
  for (const auto& [path, bytes] : original) EXPECT_TRUE(fs::exists(path)) << path;

  // Find, as JSON: text and data, the data's figures matching the saved scan.
  ProcessResult findJson = ok({"find_duplicates", "--json", "--folders", root});
  json reply = json::parse(findJson.out);
  const std::string jsonID = reply["data"]["scan_id"];
  EXPECT_NE(jsonID, scanID);
  zwil::ScanResult scan = savedScan(scanID);
  EXPECT_EQ(reply["data"], (json{{"scan_id", jsonID},
                                 {"groups", 3},
                                 {"reclaim_bytes", scan.reclaimBytes()},
                                 {"identical_bytes", scan.exactBytes()},
                                 {"duplicate_files", 6}}));
  EXPECT_TRUE(reply["text"].get<std::string>().starts_with("Scan " + jsonID + ": 3 group(s), 6 extra copies"));
  // The same tree gives the same groups in the same order.
  EXPECT_EQ(savedScan(jsonID).groups, scan.groups);
  ASSERT_EQ(scan.groups.size(), 3u);

  // A short scan comes back whole, without a part marker; a negative offset reads from the start.
  ProcessResult shown = ok({"get_scan", "--scan_id", scanID});
  EXPECT_TRUE(shown.out.starts_with("Scan " + scanID + " (")) << firstLine(shown.out);
  EXPECT_NE(shown.out.find("): 3 group(s), " + ostra::formatBytes(scan.reclaimBytes()) +
                           " can be freed.\n#1 identical"),
            std::string::npos);
  EXPECT_EQ(shown.out.find("[End:"), std::string::npos);
  EXPECT_EQ(countOf(shown.out, " identical — keep "), 3u);
  EXPECT_EQ(ok({"get_scan", "--scan_id", scanID, "--offset", "-5"}).out, shown.out);
  const zwil::DupGroup g1 = scan.groups[0], g2 = scan.groups[1], g3 = scan.groups[2];
  ASSERT_GE(g1.others.size(), 2u);
  ASSERT_GE(g2.others.size(), 2u);

  // Trash groups 1 and 2 of the first scan; in group 1 keep one of the others (so the proposed
  // keeper goes), in group 2 skip one other.
  const std::string kept = g1.others[0].path;
  const std::string skipped = g2.others[1].path;
  ProcessResult trash1 = ok({"trash_duplicates", "--scan_id", scanID, "--groups", "1", "2", "--keep", kept, "--skip", skipped});
  const std::string cleanup1 = cleanupIDOf(trash1.out);
  const int64_t bytes1 = g1.keeper.size + g1.others[1].size + g2.others[0].size;
  EXPECT_EQ(trash1.out, "Moved 3 file(s) to the Trash (" + ostra::formatBytes(bytes1) +
                            ", freed once the Trash is emptied). Cleanup id " + cleanup1 +
                            " — undo restores them.\n");
  EXPECT_FALSE(fs::exists(g1.keeper.path));
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_FALSE(fs::exists(g1.others[1].path));
  EXPECT_FALSE(fs::exists(g2.others[0].path));
  EXPECT_TRUE(fs::exists(g2.keeper.path));
  EXPECT_TRUE(fs::exists(skipped));
  for (const auto& f : g3.others) EXPECT_TRUE(fs::exists(f.path));
  EXPECT_EQ(trashedNames().size(), 3u);
  EXPECT_EQ(trashInfoPaths(), (std::set<std::string>{g1.keeper.path, g1.others[1].path, g2.others[0].path}));
  EXPECT_TRUE(fs::exists(store() / "undo" / (cleanup1 + ".json")));

  // Trash the newest scan ("latest") with every exact group: what already went is reported,
  // group 3 and the skipped file go now.
  ProcessResult trash2 = ok({"trash_duplicates", "--json", "--scan_id", "latest"});
  json second = json::parse(trash2.out);
  const std::string cleanup2 = second["data"]["cleanup_id"];
  EXPECT_EQ(second["data"]["moved"], 3);  // g2's skipped other, g3's two others
  EXPECT_EQ(second["data"]["skipped"], 2);
  EXPECT_EQ(second["text"].get<std::string>(),
            "Moved 3 file(s) to the Trash (" +
                ostra::formatBytes(second["data"]["bytes"].get<int64_t>()) +
                ", freed once the Trash is emptied). Cleanup id " + cleanup2 +
                " — undo restores them.\nSkipped 2:\n"
                "- group " +
                std::to_string(g1.id) +
                ": the file to keep changed or is gone — skipped whole group\n"
                "- " +
                g2.others[0].path + ": changed or gone since the scan");
  for (const auto& f : g3.others) EXPECT_FALSE(fs::exists(f.path));
  EXPECT_FALSE(fs::exists(skipped));
  EXPECT_EQ(trashedNames().size(), 6u);

  // Newest first; neither undone yet.
  ProcessResult list = ok({"list_cleanups"});
  EXPECT_EQ(countOf(list.out, "\n"), 2u);
  EXPECT_TRUE(list.out.starts_with("- " + cleanup2 + ": "));
  EXPECT_NE(list.out.find(" · 3 file(s) · " + ostra::formatBytes(bytes1) + "\n"),
            std::string::npos);
  EXPECT_EQ(list.out.find("undone"), std::string::npos);

  // Undo the first cleanup by id; a new file now sits where one of its files was.
  writeFile(g2.others[0].path, "new content");
  ProcessResult undo1 = ok({"undo", "--cleanup_id", cleanup1});
  EXPECT_EQ(undo1.out, "Restored 2 file(s).\nCould not restore 1:\n- " + g2.others[0].path +
                           ": a file already exists there — left in Trash\n");
  EXPECT_EQ(readFile(g1.keeper.path), original[g1.keeper.path]);
  EXPECT_EQ(readFile(g1.others[1].path), original[g1.others[1].path]);
  EXPECT_EQ(readFile(g2.others[0].path), "new content");
  EXPECT_EQ(trashedNames().size(), 4u);
  EXPECT_EQ(trashInfoPaths().count(g1.keeper.path), 0u);
  // The file left in the Trash keeps its cleanup undoable.
  EXPECT_NE(ok({"list_cleanups"}).out.find(cleanup1 + ": "), std::string::npos);
  EXPECT_NE(ok({"list_cleanups"}).out.find(" · partly undone (1 left)\n"), std::string::npos);

  // undo_last takes the newest undoable cleanup, whatever id it is given.
  ProcessResult undo2 = ok({"undo_last", "--json"});
  EXPECT_EQ(json::parse(undo2.out), (json{{"text", "Restored 3 file(s)."}, {"data", nullptr}}));
  for (const auto& f : g3.others) EXPECT_EQ(readFile(f.path), original[f.path]);
  EXPECT_EQ(readFile(skipped), original[skipped]);
  EXPECT_EQ(trashedNames().size(), 1u);  // the one that found its place taken

  // Then the first cleanup again: its place still taken, and then free.
  EXPECT_EQ(ok({"undo_last"}).out, "Restored 0 file(s).\nCould not restore 1:\n- " +
                                       g2.others[0].path +
                                       ": a file already exists there — left in Trash\n");
  fs::remove(g2.others[0].path);
  EXPECT_EQ(ok({"undo_last"}).out, "Restored 1 file(s).\n");
  EXPECT_EQ(readFile(g2.others[0].path), original[g2.others[0].path]);
  EXPECT_EQ(countOf(ok({"list_cleanups"}).out, " · undone"), 2u);

  ProcessResult nothing = runTool({"undo_last"});
  EXPECT_EQ(nothing.exitCode, 1);
  EXPECT_EQ(nothing.out, "");
  EXPECT_EQ(nothing.err, "error: Nothing to undo.\n");
  ProcessResult again = runTool({"undo", "--cleanup_id", cleanup1});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err, "error: Cleanup " + cleanup1 + " was already undone.\n");
}

TEST_F(ToolFlow, GetScanInParts) {
  ProcessResult none = runTool({"get_scan"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err, "error: No scans yet. Use find_duplicates.\n");

  TreeShape shape;
  shape.seed = 11;
  shape.groups = 300;
  shape.minCopies = shape.maxCopies = 2;
  shape.uniques = 0;
  shape.minSize = 100;
  shape.maxSize = 300;
  TestTree tree = makeTree(home_.work() / "big", shape);
  const std::string scanID = scanIDOf(ok({"find_duplicates", "--folders", tree.root.string()}).out);

  // No arguments: the newest scan from its start, cut at a line end, with the hint to go on.
  ProcessResult first = ok({"get_scan"});
  const std::string partMark = "\n\n[Part: characters 0–";
  auto mark = first.out.rfind(partMark);
  ASSERT_NE(mark, std::string::npos) << first.out.substr(0, 300);
  const std::string body1 = first.out.substr(0, mark);
  const std::string marker1 = first.out.substr(mark + 2);
  EXPECT_TRUE(body1.starts_with("Scan " + scanID + " (")) << firstLine(body1);
  EXPECT_EQ(body1.back(), '\n');
  const int64_t end1 = std::stoll(marker1.substr(partMark.size() - 2));
  EXPECT_EQ(end1, static_cast<int64_t>(platform::graphemeCount(body1)));
  EXPECT_LE(end1, 50000);
  const std::string hint = " To continue, call get_scan with scan_id " + scanID + " and offset " + std::to_string(end1) + ".]\n";
  EXPECT_TRUE(marker1.ends_with(hint)) << marker1;

  // A newer scan in between: the hinted id still reads the first one.
  writeRandomFile(home_.work() / "small/a.bin", 1, 500);
  writeRandomFile(home_.work() / "small/b.bin", 1, 500);
  ok({"find_duplicates", "--folders", (home_.work() / "small").string()});
  ProcessResult second = ok({"get_scan", "--scan_id", scanID, "--offset", std::to_string(end1)});
  const std::string endMark = "\n\n[End: characters " + std::to_string(end1) + "–";
  mark = second.out.rfind(endMark);
  ASSERT_NE(mark, std::string::npos) << second.out.substr(second.out.size() - 200);
  const std::string body2 = second.out.substr(0, mark);
  const int64_t total = static_cast<int64_t>(platform::graphemeCount(body1 + body2));
  EXPECT_EQ(second.out.substr(mark), endMark + std::to_string(total) + " of " + std::to_string(total) + ".]\n");
  EXPECT_EQ(countOf(body1 + body2, " identical — keep "), 300u);
  EXPECT_TRUE(body2.ends_with(")"));

  ProcessResult past = runTool({"get_scan", "--scan_id", scanID, "--offset", std::to_string(total)});
  EXPECT_EQ(past.exitCode, 1);
  EXPECT_EQ(past.err, "error: offset " + std::to_string(total) + " is past the end — the text has " +
                          std::to_string(total) + " characters.\n");
  ProcessResult missing = runTool({"get_scan", "--scan_id", "20200101-000000-000-0000"});
  EXPECT_EQ(missing.err, "error: Scan 20200101-000000-000-0000 not found (only the last 20 are kept).\n");
}

// Similar groups move only when the agent lists them or asks for every one.
TEST_F(ToolFlow, SimilarGroupsNeedApproval) {
  const fs::path dir = home_.work() / "photos";
  using Kind = zwil::FileEntry::Kind;
  const char* names[] = {"a.txt", "a copy.txt", "p1.jpg", "p2.jpg", "q1.jpg", "q2.jpg"};
  for (int i = 0; i < 6; ++i) writeRandomFile(dir / names[i], i < 2 ? 1 : static_cast<uint64_t>(i + 10), 2000);
  auto entry = [&](const char* name, Kind kind) {
    zwil::FileEntry e = testing_support::entryFor(dir / name);
    e.kind = kind;
    return e;
  };
  auto group = [&](int64_t id, zwil::DupGroup::Kind kind, const char* keeper, const char* other,
                   Kind fileKind) {
    return testing_support::group(id, entry(keeper, fileKind), {entry(other, fileKind)}, kind);
  };
  zwil::ScanResult scan;
  scan.id = "20261216-120000-000-abcd";
  scan.created = zwil::now();
  scan.roots = {dir.string()};
  scan.groups = {group(1, zwil::DupGroup::Kind::exact, "a.txt", "a copy.txt", Kind::other),
                 group(2, zwil::DupGroup::Kind::similar, "p1.jpg", "p2.jpg", Kind::image),
                 group(3, zwil::DupGroup::Kind::similar, "q1.jpg", "q2.jpg", Kind::image)};
  zwil::ZwilStore(store()).save(scan);
  const std::string id = scan.id;
  const std::string a2 = scan.groups[0].others[0].path, p2 = scan.groups[1].others[0].path,
                    q2 = scan.groups[2].others[0].path;

  struct Bad {
    std::vector<std::string> args;
    std::string error;
  };
  const Bad bad[] = {
      {{"--groups", "9", "4"}, "Scan " + id + " has no group(s) [4, 9]."},
      {{"--groups", "[]"}, "'groups' must be a list of group numbers, e.g. [1, 3]."},
      {{"--groups", "[true]"}, "'groups' must be a list of group numbers, e.g. [1, 3]."},
      {{"--groups", "two"}, "'groups' must be a list of group numbers, e.g. [1, 3]."},
  };
  for (const auto& b : bad) {
    std::vector<std::string> args = {"trash_duplicates", "--scan_id", id};
    args.insert(args.end(), b.args.begin(), b.args.end());
    ProcessResult run = runTool(args);
    EXPECT_EQ(run.exitCode, 1) << b.error;
    EXPECT_EQ(run.err, "error: " + b.error + "\n");
  }
  ProcessResult wrongScan = runTool({"trash_duplicates", "--scan_id", "latest-ish"});
  EXPECT_EQ(wrongScan.err, "error: Scan latest-ish not found. Run find_duplicates again.\n");
  EXPECT_TRUE(trashedNames().empty());

  // A listed similar group moves without include_similar; the other similar group is left alone.
  ProcessResult listed = ok({"trash_duplicates", "--scan_id", id, "--groups", "2"});
  EXPECT_TRUE(listed.out.starts_with("Moved 1 file(s) to the Trash (2 KB, freed once"));
  EXPECT_TRUE(listed.out.ends_with(" — undo restores them.\n1 similar-photo group(s) were left alone (not approved).\n"));
  EXPECT_FALSE(fs::exists(p2));
  EXPECT_TRUE(fs::exists(a2));

  // By default only identical groups: both similar groups count as left alone.
  ProcessResult byDefault = ok({"trash_duplicates", "--scan_id", id});
  EXPECT_TRUE(byDefault.out.ends_with("\n2 similar-photo group(s) were left alone (not approved).\n"));
  EXPECT_FALSE(fs::exists(a2));
  EXPECT_TRUE(fs::exists(q2));

  // include_similar without groups: every group, no left-alone line.
  ProcessResult every = ok({"trash_duplicates", "--scan_id", id, "--include_similar"});
  EXPECT_EQ(every.out.find("left alone"), std::string::npos);
  EXPECT_NE(every.out.find("Skipped 2:\n- " + a2 + ": changed or gone since the scan\n- " + p2 +
                           ": changed or gone since the scan"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(q2));

  // Nothing left to move: no cleanup id.
  ProcessResult nothing = ok({"trash_duplicates", "--json", "--scan_id", id, "--groups", "[1]"});
  json reply = json::parse(nothing.out);
  EXPECT_EQ(reply["text"], "Nothing was moved.\nSkipped 1:\n- " + a2 + ": changed or gone since the scan\n"
                           "2 similar-photo group(s) were left alone (not approved).");
  EXPECT_EQ(reply["data"], (json{{"moved", 0}, {"bytes", 0}, {"skipped", 1}, {"cleanup_id", nullptr}}));
  EXPECT_EQ(trashedNames().size(), 3u);
  EXPECT_EQ(countOf(ok({"list_cleanups"}).out, "\n"), 3u);
}

namespace {

// A colourful picture from continuous functions, so renderings at any size look alike.
zwil::Bitmap scene(int width, int height, int variant = 0) {
  return paint(width, height, [&](int x, int y, uint8_t* p) {
    const double u = (x + 0.5) / width;
    const double v = (y + 0.5) / height;
    const double wave = 0.5 + 0.5 * std::sin(9.0 * u + 5.0 * v * v + 3.0 * std::cos(7.0 * v) + 1.7 * variant);
    const double blob = std::exp(-((u - 0.3) * (u - 0.3) + (v - 0.6) * (v - 0.6)) * 12.0);
    p[0] = static_cast<uint8_t>(40 + 180 * wave);
    p[1] = static_cast<uint8_t>(30 + 120 * (1 - wave) + 90 * blob);
    p[2] = static_cast<uint8_t>(60 + 150 * blob);
    p[3] = 255;
  });
}

}  // namespace

// libvips lives in a module loaded on the first image read: a run without image prints never maps
// it (the dynamic linker's own log names every library it loads), a run with them does. libexiv2
// lives in the metadata module, which the tool's own actions never load.
TEST_F(ToolFlow, ImageModuleOnlyForImagePrints) {
  const fs::path dir = home_.work() / "Pictures";
  fs::create_directories(dir);
  saveImage(scene(60, 40), (dir / "beach.png").string());
  saveImage(scene(60, 40), (dir / "beach copy.png").string());
  auto loaded = [](const std::vector<std::string>& args) {
    std::vector<std::string> argv{toolPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.env["LD_DEBUG"] = "files";
    ProcessResult run = runProcess(argv, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.err;
  };
  for (const auto& args : {std::vector<std::string>{"--version"},
                           {"find_duplicates", "--folders", dir.string()}}) {
    const std::string log = loaded(args);
    EXPECT_EQ(log.find("libzwilimage"), std::string::npos) << args.front();
    EXPECT_EQ(log.find("libvips"), std::string::npos) << args.front();
    EXPECT_EQ(log.find("libexiv2"), std::string::npos) << args.front();
  }
  const std::string log = loaded({"find_duplicates", "--folders", dir.string(), "--similar_images"});
  EXPECT_NE(log.find("libzwilimage.so"), std::string::npos);
  EXPECT_NE(log.find("libvips"), std::string::npos);
  EXPECT_EQ(log.find("libexiv2"), std::string::npos);
}

// A scan asked for similar photos fails clearly when the image reader cannot be loaded, instead
// of reporting that there are none; scans without images do not need it.
TEST_F(ToolFlow, MissingImageModuleIsAnError) {
  const fs::path pictures = home_.work() / "Pictures";
  const fs::path texts = home_.work() / "Texts";
  fs::create_directories(pictures);
  fs::create_directories(texts);
  saveImage(scene(60, 40), (pictures / "beach.png").string());
  writeRandomFile(texts / "notes.txt", 5, 3000);
  // The tool, copied with a broken module beside it (as a failed upgrade leaves it), loads that
  // one: modules come from the program's own folder only.
  const fs::path broken = home_.work() / "broken";
  fs::create_directories(broken);
  fs::copy_file(toolPath(), broken / "zwilbrumo");
  testing_support::writeFile(broken / "libzwilimage.so", "not a library");
  auto run = [&](const fs::path& folder) {
    return runProcess({(broken / "zwilbrumo").string(), "find_duplicates", "--folders",
                       folder.string(), "--similar_images"});
  };
  const ProcessResult failed = run(pictures);
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_TRUE(failed.err.starts_with("error: Could not look at photos: cannot load the image module: "))
      << failed.err;
  EXPECT_EQ(failed.out, "");
  const ProcessResult fine = run(texts);
  EXPECT_EQ(fine.exitCode, 0) << fine.err;
}

// Near-duplicate photos are found only on request and moved only when approved.
TEST_F(ToolFlow, SimilarImagesOnRequest) {
  const fs::path dir = home_.work() / "Pictures";
  fs::create_directories(dir);
  saveImage(scene(600, 400), (dir / "beach.png").string());
  saveImage(scene(300, 200), (dir / "beach small.jpg").string());
  saveImage(scene(600, 400, 2), (dir / "other.png").string());
  writeRandomFile(dir / "notes.txt", 5, 3000);
  writeRandomFile(dir / "notes copy.txt", 5, 3000);
  const std::string beach = fs::canonical(dir / "beach.png").string();
  const std::string small = fs::canonical(dir / "beach small.jpg").string();

  ProcessResult plain = ok({"find_duplicates", "--folders", dir.string()});
  EXPECT_TRUE(plain.out.starts_with("Scan " + scanIDOf(plain.out) + ": 1 group(s), 1 extra copy (other 3 KB) from 5 files.\n"))
      << firstLine(plain.out);
  EXPECT_EQ(plain.out.find("similar"), std::string::npos);

  ProcessResult found = ok({"find_duplicates", "--folders", dir.string(), "--similar_images", "--kind", "all"});
  const std::string id = scanIDOf(found.out);
  const int64_t smallSize = static_cast<int64_t>(fs::file_size(small));
  EXPECT_NE(
      found.out.find("\nIdentical copies: 3 KB can be freed — selected by default. Similar photos: "
                     "1 group(s), " +
                     ostra::formatBytes(smallSize) + " — NOT selected unless the user agrees.\n"),
      std::string::npos)
      << found.out;
  EXPECT_NE(found.out.find("#2 similar photos (not selected unless you choose) — keep " + beach +
                           "\n    Kept: highest resolution (240000 px). Similar photos are not selected for removal "
                           "unless you choose them.\n    remove " + small + " ("),
            std::string::npos)
      << found.out;

  // By default only the identical copy goes; the similar group is reported as left alone.
  ProcessResult byDefault = ok({"trash_duplicates", "--scan_id", id});
  EXPECT_TRUE(byDefault.out.starts_with("Moved 1 file(s) to the Trash (3 KB,"));
  EXPECT_TRUE(byDefault.out.ends_with("\n1 similar-photo group(s) were left alone (not approved).\n"));
  EXPECT_TRUE(fs::exists(small));
  ProcessResult approved = ok({"trash_duplicates", "--scan_id", id, "--groups", "2"});
  EXPECT_TRUE(approved.out.starts_with("Moved 1 file(s) to the Trash ("));
  EXPECT_FALSE(fs::exists(small));
  EXPECT_TRUE(fs::exists(beach));
  EXPECT_EQ(trashedNames(), (std::set<std::string>{"notes copy.txt", "beach small.jpg"}));
}

// A file name may hold line breaks; in every listing it stays on its own line, escaped, so it can
// print no "keep" line or group of its own. The saved scan keeps the name's exact bytes.
TEST_F(ToolFlow, NamesWithLineBreaksCannotForgeLines) {
  const fs::path dir = home_.work() / "Docs";
  const std::string forged = "a.txt (3 KB)\n#2 identical \xe2\x80\x94 keep /elsewhere/fake.txt\r\tremove \x1b[2Jz.txt";
  const std::string shownForged = "a.txt (3 KB)\\n#2 identical \xe2\x80\x94 keep /elsewhere/fake.txt\\r\\tremove \\x1b[2Jz.txt";
  writeRandomFile(dir / forged, 9, 3000);
  writeRandomFile(dir / "b.txt", 9, 3000);
  const std::string root = fs::canonical(dir).string();
  const std::string forgedPath = root + "/" + forged;
  const std::string shownPath = root + "/" + shownForged;

  ProcessResult find = ok({"find_duplicates", "--folders", root});
  const std::string scanID = scanIDOf(find.out);
  zwil::ScanResult scan = savedScan(scanID);
  ASSERT_EQ(scan.groups.size(), 1u);
  const zwil::DupGroup group = scan.groups[0];
  std::set<std::string> stored{group.keeper.path, group.others[0].path};
  EXPECT_EQ(stored, (std::set<std::string>{forgedPath, root + "/b.txt"}));
  for (const std::string& text : {find.out, ok({"get_scan", "--scan_id", scanID}).out}) {
    EXPECT_EQ(countOf(text, "\n#"), 1u) << text;
    EXPECT_EQ(countOf(text, " identical — keep "), 2u) << text;  // the real one and the escaped one
    EXPECT_NE(text.find(shownPath), std::string::npos) << text;
    EXPECT_EQ(text.find(forged), std::string::npos) << text;
    EXPECT_EQ(text.find_first_of("\r\t\x1b"), std::string::npos) << text;
  }

  // The moved copy comes back over a file in its place: the problem line is one line too.
  ProcessResult trash = ok({"trash_duplicates", "--scan_id", scanID, "--keep", root + "/b.txt"});
  const std::string cleanupID = cleanupIDOf(trash.out);
  ASSERT_FALSE(cleanupID.empty()) << trash.out;
  ASSERT_FALSE(fs::exists(forgedPath));
  writeRandomFile(forgedPath, 10, 10);
  EXPECT_EQ(ok({"undo", "--cleanup_id", cleanupID}).out,
            "Restored 0 file(s).\nCould not restore 1:\n- " + shownPath +
                ": a file already exists there \xe2\x80\x94 left in Trash\n");
  EXPECT_EQ(countOf(ok({"list_cleanups"}).out, "\n"), 1u);
}

// Folders the user is told about instead of files that silently count and never group: a folder
// holding paths too long to open, and a locked folder and a copy whose names are not UTF-8 (named
// apart: no access given helps those). Run as an ordinary user, so the lock holds.
TEST_F(ToolFlow, FoldersItCouldNotReadAreNamed) {
  const fs::path root = home_.work() / "Docs";
  writeRandomFile(root / "a.txt", 11, 3000);
  writeRandomFile(root / "b.txt", 11, 3000);
  writeRandomFile(root / "copy\xFB.txt", 11, 3000);
  writeRandomFile(root / "shut\xFE/c.txt", 11, 3000);
  handOver(home_.root().string());
  fs::permissions(root / "shut\xFE", fs::perms::none);
  // 17 folders of 250 bytes: the copy at the bottom has a path no program can open. The folder
  // named, with that reason, is the last one the walk could enter, the one whose subfolder's path
  // is too long.
  std::vector<std::string> names;
  std::string deepest = fs::canonical(root).string();
  for (int i = 0; i < 17; ++i) {
    names.push_back(std::string(249, static_cast<char>('a' + i)) + "d");
    if (deepest.size() + 1 + names.back().size() < PATH_MAX) deepest += "/" + names.back();
  }
  const int dir = makeFolderChain(root, names);
  ASSERT_GE(dir, 0);
  ASSERT_TRUE(writeFileAt(dir, "d.txt", readFile(root / "a.txt")));
  ::close(dir);
  const std::string shut = fs::canonical(root).string() + "/shut\xEF\xBF\xBD";
  const std::string copy = fs::canonical(root).string() + "/copy\xEF\xBF\xBD.txt";

  const std::string outcome = runAsUnprivileged([&]() -> std::string {
    const ProcessResult find = runTool({"find_duplicates", "--folders", root.string()});
    if (find.exitCode != 0) return "exit " + std::to_string(find.exitCode) + ": " + find.err;
    std::string problems;
    if (firstLine(find.out).find(" 1 extra copy (other 3 KB) from 2 files.") == std::string::npos)
      problems += "first line: " + firstLine(find.out) + "; ";
    const std::string note =
        "\nNote: 2 folder(s) or file(s) have names that aren't valid UTF-8, so they weren't "
        "checked: ";
    const std::size_t at = find.out.find(note);
    if (at == std::string::npos) return problems + "no note: " + find.out;
    std::string listed = find.out.substr(at + note.size());
    listed = listed.substr(0, listed.find('\n'));
    // The folder too deep to open is named for that reason, not sent to fix its permissions.
    const std::string tooLong =
        "; 1 folder(s) have paths longer than the system allows, so they weren't checked: " +
        deepest + ".";
    if (!listed.ends_with(tooLong)) return problems + "no part on the long path: " + find.out;
    listed.resize(listed.size() - tooLong.size());
    const std::set<std::string> named{listed.substr(0, listed.find(", ")),
                                      listed.substr(listed.find(", ") + 2)};
    if (named != std::set<std::string>{shut, copy})
      problems += "names not UTF-8: " + listed.substr(0, 200) + "…; ";
    const zwil::ScanResult scan = savedScan(scanIDOf(find.out));
    if (scan.stats.skippedUnreadable != 3 || scan.stats.files != 2)
      problems += "stats " + std::to_string(scan.stats.skippedUnreadable) + " " +
                  std::to_string(scan.stats.files) + "; ";
    return problems;
  });
  const int work = ::open(home_.work().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  removeBelow(work, "Docs");
  ::close(work);
  EXPECT_EQ(outcome, "");
}

// A journal cut to two thirds (a torn disk, a bad copy) is named as ending early wherever it is
// listed or undone, with what the user can do; undo brings back what it lists and no more.
TEST_F(ToolFlow, AJournalCutShortIsNamedWhereverItIsListedOrUndone) {
  const fs::path root = home_.work() / "cut";
  for (const char* name : {"a/keep.txt", "b/1.txt", "b/2.txt", "b/3.txt", "b/4.txt", "b/5.txt"})
    writeFile(root / name, "the same bytes in every copy");
  ok({"find_duplicates", "--folders", root.string()});
  const std::string cleanup = cleanupIDOf(ok({"trash_duplicates", "--scan_id", "latest"}).out);
  ASSERT_EQ(trashedNames().size(), 5u);
  const fs::path journal = store() / "undo" / (cleanup + ".json");
  const std::string whole = readFile(journal);
  writeFile(journal, whole.substr(0, whole.size() * 2 / 3));
  const std::size_t listed = zwil::ZwilStore(store()).journals().at(0).second.moves.size();
  ASSERT_LT(listed, 5u);

  const std::string note = "journal ends early — any files it does not list are still in the Trash";
  EXPECT_NE(ok({"list_cleanups"}).out.find(" · " + note + "\n"), std::string::npos);
  EXPECT_EQ(ok({"undo"}).out, "Restored " + std::to_string(listed) +
                                  " file(s).\nThe cleanup's journal ends early: any files it does "
                                  "not list are still in the Trash; restore them from there.\n");
  EXPECT_EQ(trashedNames().size(), 5u - listed);
  const std::string after = ok({"list_cleanups"}).out;
  EXPECT_NE(after.find(" · undone · " + note + "\n"), std::string::npos) << after;
}
