// The main road over MCP, driven by the official TypeScript SDK client (tests/mcp-client) the way
// an AI assistant drives `zwilbrumo mcp`: find, show, trash with groups/keep/skip, list, undo,
// undo_last. Each session is a fresh server process; files and Trash are checked between them.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestTree.h"
#include "ToolRun.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/Subprocess.h"
#include "support/TempHome.h"

using namespace testing_support;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const std::string kClientDir = ZWIL_SOURCE_DIR "/tests/mcp-client";

std::string textOf(const json& call) { return call["result"]["content"][0]["text"].get<std::string>(); }

std::size_t trashed(const fs::path& home) {
  std::error_code ec;
  std::size_t n = 0;
  for (auto it = fs::directory_iterator(home / ".local/share/Trash/files", ec); it != fs::directory_iterator(); ++it) ++n;
  return n;
}

class McpFlow : public ::testing::Test {
 protected:
  // One client session over a fresh `zwilbrumo mcp`: the SDK client's report.
  json session(const json& calls) {
    auto node = findInPath("node");
    EXPECT_TRUE(node) << "node is not installed; scripts/setup.sh installs it";
    if (!node) return json::object();
    ProcessResult r = runProcess({*node, kClientDir + "/client.mjs", "--calls", calls.dump(), "--", toolPath(), "mcp"});
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    return json::parse(r.out, nullptr, false);
  }

  TempHome home_;
};

}  // namespace

TEST_F(McpFlow, MainRoadWithTheSdkClient) {
  // Not a skip: without the installed client this check would silently vanish from CI.
  ASSERT_TRUE(fs::exists(kClientDir + "/node_modules/@modelcontextprotocol/sdk"))
      << "the MCP client is not installed; run: npm ci --prefix tests/mcp-client";
  TreeShape shape;
  shape.seed = 23;
  shape.groups = 3;
  shape.minCopies = shape.maxCopies = 3;
  shape.uniques = 3;
  TestTree tree = makeTree(home_.work() / "tree", shape);
  std::map<std::string, std::string> original;
  for (const auto& e : fs::recursive_directory_iterator(tree.root))
    if (e.is_regular_file()) original[e.path().string()] = readFile(e.path());
  const fs::path home = home_.root() / "home";

  // Session 1: what the server offers, a missing argument, find, show.
  json report = session(json::array({
      {{"name", "find_duplicates"}, {"arguments", json::object()}},
      {{"name", "find_duplicates"}, {"arguments", {{"folders", {tree.root.string()}}}}},
      {{"name", "get_scan"}, {"arguments", {{"scan_id", "latest"}}}},
  }));
  EXPECT_EQ(report["serverInfo"], (json{{"name", "zwilbrumo"}, {"version", "1.0.0"}}));
  EXPECT_EQ(report["instructions"].get<std::string>().size(), 1183u);  // the Linux wording of two phrases
  std::vector<std::string> names;
  for (const auto& tool : report["tools"]) names.push_back(tool["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"find_duplicates", "get_scan", "trash_duplicates", "list_cleanups", "undo",
                                             "undo_last", "find_photo_duplicates", "album_photo_duplicates",
                                             "delete_photo_duplicates"}));
  ASSERT_EQ(report["tools"].size(), 9u);
  const std::pair<const char*, bool> photoHints[] = {
      {"Find Duplicate Photos in the Photo Library", true},
      {"Collect Duplicates in an Album", false},
      {"Delete Duplicate Photos", false}};
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(report["tools"][6 + i]["annotations"],
              (json{{"title", photoHints[i].first}, {"readOnlyHint", photoHints[i].second},
                    {"destructiveHint", i == 2}, {"openWorldHint", false}}));
  EXPECT_EQ(report["tools"][2]["annotations"],
            (json{{"title", "Move Duplicates to Trash"}, {"readOnlyHint", false}, {"destructiveHint", true}, {"openWorldHint", false}}));
  const json& calls = report["calls"];
  ASSERT_EQ(calls.size(), 3u) << report.dump();
  EXPECT_EQ(calls[0]["result"]["isError"], true);
  EXPECT_EQ(textOf(calls[0]), "Missing required argument 'folders' for 'find_duplicates'.");
  const json& found = calls[1]["result"]["structuredContent"];
  const std::string scanID = found["scan_id"];
  EXPECT_EQ(found["groups"], 3);
  EXPECT_EQ(found["duplicate_files"], 6);
  EXPECT_TRUE(textOf(calls[1]).starts_with("Scan " + scanID + ": 3 group(s), 6 extra copies ("));
  EXPECT_TRUE(textOf(calls[2]).starts_with("Scan " + scanID + " ("));
  EXPECT_FALSE(calls[2]["result"].contains("structuredContent"));
  for (const auto& [path, bytes] : original) EXPECT_TRUE(fs::exists(path)) << path;

  auto scan = zwil::ZwilStore(home_.root() / "data").load(scanID);
  ASSERT_TRUE(scan.has_value());
  ASSERT_EQ(scan->groups.size(), 3u);
  const zwil::DupGroup g1 = scan->groups[0], g2 = scan->groups[1], g3 = scan->groups[2];
  ASSERT_GE(g1.others.size(), 2u);
  ASSERT_GE(g2.others.size(), 2u);
  const std::string kept = g1.others[0].path, skipped = g2.others[1].path;

  // Session 2: groups 1 and 2 (as text and number), keep one other of 1, skip one of 2.
  report = session(json::array({
      {{"name", "trash_duplicates"},
       {"arguments", {{"scan_id", scanID}, {"groups", {"1", 2}}, {"keep", {kept}}, {"skip", {skipped}}}}},
      {{"name", "trash_duplicates"}, {"arguments", {{"scan_id", scanID}, {"groups", {9, 4}}}}},
      {{"name", "list_cleanups"}, {"arguments", json::object()}},
  }));
  const json& moved = report["calls"][0]["result"];
  const std::string cleanupID = moved["structuredContent"]["cleanup_id"];
  EXPECT_EQ(moved["structuredContent"]["moved"], 3);
  EXPECT_EQ(moved["structuredContent"]["skipped"], 0);
  EXPECT_TRUE(textOf(report["calls"][0]).ends_with(". Cleanup id " + cleanupID + " — undo restores them."));
  EXPECT_FALSE(fs::exists(g1.keeper.path));
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_FALSE(fs::exists(g1.others[1].path));
  EXPECT_FALSE(fs::exists(g2.others[0].path));
  EXPECT_TRUE(fs::exists(skipped));
  for (const auto& f : g3.others) EXPECT_TRUE(fs::exists(f.path));
  EXPECT_EQ(trashed(home), 3u);
  EXPECT_EQ(report["calls"][1]["result"]["isError"], true);
  EXPECT_EQ(textOf(report["calls"][1]), "Scan " + scanID + " has no group(s) [4, 9].");
  EXPECT_TRUE(textOf(report["calls"][2]).starts_with("- " + cleanupID + ": "));

  // Session 3: undo by id.
  report = session(json::array({{{"name", "undo"}, {"arguments", {{"cleanup_id", cleanupID}}}}}));
  EXPECT_EQ(textOf(report["calls"][0]), "Restored 3 file(s).");
  EXPECT_EQ(trashed(home), 0u);
  for (const auto& [path, bytes] : original) EXPECT_EQ(readFile(path), bytes) << path;

  // Session 4: the files the undo moved back are no longer the very files the scan saw (the
  // move back changed their inode change time), so the old scan leaves them where they are.
  report = session(json::array({{{"name", "trash_duplicates"}, {"arguments", {{"scan_id", scanID}}}}}));
  for (const auto& path : {g1.keeper.path, g1.others[1].path, g2.others[0].path})
    EXPECT_TRUE(fs::exists(path)) << path;
  report = session(json::array({{{"name", "undo_last"}, {"arguments", json::object()}}}));
  EXPECT_EQ(trashed(home), 0u);
  // A new scan, then every identical group of the newest scan.
  report = session(json::array({
      {{"name", "find_duplicates"}, {"arguments", {{"folders", {tree.root.string()}}}}},
      {{"name", "trash_duplicates"}, {"arguments", {{"scan_id", "latest"}}}},
  }));
  EXPECT_EQ(report["calls"][1]["result"]["structuredContent"]["moved"], 6);
  EXPECT_EQ(trashed(home), 6u);
  for (const auto* g : {&g1, &g2, &g3}) {
    EXPECT_TRUE(fs::exists(g->keeper.path));
    for (const auto& f : g->others) EXPECT_FALSE(fs::exists(f.path)) << f.path;
  }

  // Session 5: undo_last ignores the id it is given; then there is nothing left to undo.
  report = session(json::array({
      {{"name", "undo_last"}, {"arguments", {{"cleanup_id", cleanupID}}}},
      {{"name", "undo_last"}, {"arguments", json::object()}},
  }));
  EXPECT_EQ(textOf(report["calls"][0]), "Restored 6 file(s).");
  EXPECT_EQ(report["calls"][1]["result"]["isError"], true);
  EXPECT_EQ(textOf(report["calls"][1]), "Nothing to undo.");
  EXPECT_EQ(trashed(home), 0u);
  for (const auto& [path, bytes] : original) EXPECT_EQ(readFile(path), bytes) << path;
}
