// The tool's entry as a process: usage, version, English re-execution, exit codes, and the MCP
// server on standard input and output.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ToolRun.h"
#include "support/TempHome.h"

using namespace testing_support;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The marked runs append these four words as one block, in this order, after their own arguments.
const std::vector<std::string> kMarker = {"-AppleLanguages", "(en)", "-AppleLocale", "en_US"};

// Splits at newlines. A final newline adds no empty entry, so "a\nb" and "a\nb\n" both give two
// lines, while an empty line in the middle is kept. The reply count in the MCP test relies on
// this.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

}  // namespace

TEST(ToolEntry, UsageAndVersion) {
  // Declared before any run, so the variables already point into the temporary folder when the
  // tool starts.
  TempHome home;
  // No words, "help" and "list" with a surplus word all print the same usage and succeed.
  for (const auto& args : {std::vector<std::string>{}, {"help"}, {"list", "extra"}}) {
    ProcessResult usage = runTool(args);
    EXPECT_EQ(usage.exitCode, 0);
    std::vector<std::string> l = lines(usage.out);
    // Stops the test here if the output is short, since l[0] and l.back() need lines to exist.
    ASSERT_GT(l.size(), 4u);
    EXPECT_EQ(l[0], "zwilbrumo — commands:");
    EXPECT_EQ(l.back(), "  * = changes files. Add --json for JSON output.");
    std::vector<std::string> actions;
    // Keeps lines indented by exactly two spaces, which are the commands. Deeper indents and the
    // closing "  * = changes files" line drop out, and the size check keeps line[2] in range. "
    // undo *" becomes "undo *".
    for (const auto& line : l)
      if (line.size() > 2 && line.starts_with("  ") && line[2] != ' ' && line[2] != '*') actions.push_back(line.substr(2));
    EXPECT_EQ(actions, (std::vector<std::string>{"mcp    run as MCP server (stdio)", "list   show actions",
                                                 "find_duplicates", "get_scan", "trash_duplicates *", "list_cleanups",
                                                 "undo *", "undo_last *", "find_photo_duplicates",
                                                 "album_photo_duplicates *", "delete_photo_duplicates *"}));
  }
  for (const auto& word : {"--version", "version"}) {
    ProcessResult version = runTool({word});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "1.0.0\n");
  }
}

// The marker words at the end of a command line mean "already re-executed": they are stripped and
// never reach the driver.
TEST(ToolEntry, MarkedCommandLineRunsInPlace) {
  TempHome home;
  std::vector<std::string> args = {"--version"};
  args.insert(args.end(), kMarker.begin(), kMarker.end());
  ProcessResult version = runTool(args);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "1.0.0\n");

  // The folder has to exist, because a missing one is an error of its own.
  fs::create_directories(home.work() / "empty");
  args = {"find_duplicates", "--folders", (home.work() / "empty").string()};
  // The marker now stands right behind the folder's path, so the exact output below also shows
  // that its words were not taken for more folders.
  args.insert(args.end(), kMarker.begin(), kMarker.end());
  ProcessResult find = runTool(args);
  EXPECT_EQ(find.exitCode, 0) << find.err;
  EXPECT_EQ(find.out, "No duplicates found in 0 file(s).\n");

  // Only the marker: the usage, not an unexpected-argument error.
  ProcessResult bare = runTool(kMarker);
  EXPECT_EQ(bare.exitCode, 0);
  EXPECT_TRUE(bare.out.starts_with("zwilbrumo — commands:\n"));
}

TEST(ToolEntry, FailuresExitWithOneAndSaveNothing) {
  TempHome home;
  fs::create_directories(home.work() / "tree");
  writeFile(home.work() / "file.txt", "x");
  const std::string tree = (home.work() / "tree").string();
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Some cases turn on details: "document" is refused where "documents" is a kind, "-1" is read as
  // a value and not as an option, an empty folder name counts as no folder, and an option typed
  // with hyphens is named with underscores in the error.
  const Case cases[] = {
      {{"frobnicate"}, "Unknown action 'frobnicate'."},
      {{"find_duplicates"}, "Missing required argument 'folders' for 'find_duplicates'."},
      {{"trash_duplicates"}, "Missing required argument 'scan_id' for 'trash_duplicates'."},
      {{"find_duplicates", "--folders", tree, "--kind", "document"}, "kind must be all, images, videos, audio or documents."},
      {{"find_duplicates", "--folders", tree, "--min_size_mb", "-1"}, "min_size_mb must be 0 or more."},
      {{"find_duplicates", "--folders", tree, "--min-size-mb", "lots"}, "--min_size_mb must be a number."},
      {{"find_duplicates", "{\"folders\": [\"\"]}"},
       "Give at least one folder in 'folders' (e.g. ~/Downloads). If the user didn't say which, ask them — suggest "
       "Downloads, Desktop, Documents, Pictures."},
      {{"find_duplicates", "--folders", tree + "/missing"}, "Folder not found: " + tree + "/missing"},
      {{"undo", "--cleanup_id", "nope"}, "Cleanup nope not found. Use list_cleanups."},
      {{"undo_last"}, "Nothing to undo."},
  };
  for (const auto& c : cases) {
    ProcessResult run = runTool(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.error;
    // Errors go to standard error alone, so a caller reading standard output gets nothing it could
    // mistake for a result.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: " + c.error + "\n");
  }
  ProcessResult refused = runTool({"find_duplicates", "--folders", "/etc"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.starts_with("error: ")) << refused.err;
  // TempHome points ZWILBRUMO_HOME at this data folder, so a scan saved by any run above would
  // show up here.
  EXPECT_FALSE(fs::exists(home.root() / "data" / "scans"));
  EXPECT_EQ(runTool({"list_cleanups"}).out, "No cleanups yet.\n");
}

// An id given as something other than a text is refused, on the command line and over MCP: it
// must never read as "not given", which means the newest cleanup or the latest scan.
TEST(ToolEntry, AnIdThatIsNotATextIsRefused) {
  TempHome home;
  const fs::path tree = home.work() / "tree";
  writeFile(tree / "a.txt", "same");
  writeFile(tree / "b.txt", "same");
  ASSERT_EQ(runTool({"find_duplicates", "--folders", tree.string()}).exitCode, 0);
  // A real cleanup and a saved scan must exist first. Without them, an id wrongly read as "not
  // given" would have nothing to act on, and the check at the end could not notice it.
  ProcessResult trashed = runTool({"trash_duplicates", "--scan_id", "latest"});
  ASSERT_EQ(trashed.exitCode, 0) << trashed.err;
  // Adds two booleans, so the test does not depend on which of the twins the tool keeps: 1 + 0 or
  // 0 + 1.
  const int left = fs::exists(tree / "a.txt") + fs::exists(tree / "b.txt");
  ASSERT_EQ(left, 1);

  struct Case {
    std::string action;
    std::string arguments;
    std::string error;
  };
  const Case cases[] = {
      {"undo", R"({"cleanup_id": 5})", "'cleanup_id' must be a string."},
      {"undo", R"({"cleanup_id": ["x"]})", "'cleanup_id' must be a string."},
      {"get_scan", R"({"scan_id": 5})", "'scan_id' must be a string."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action + " " + c.arguments);
    ProcessResult run = runTool({c.action, c.arguments});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: " + c.error + "\n");

    // The arguments are spliced in as raw JSON, so a number or an array reaches the server with
    // its type intact. The closing newline ends the message.
    const std::string call = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" +
                             c.action + R"(","arguments":)" + c.arguments + "}}\n";
    ProcessResult served = runTool({"mcp"}, call);
    // A refused call does not fail the server: it exits with 0 and reports the error inside the
    // reply, unlike the command line run above.
    ASSERT_EQ(served.exitCode, 0);
    // Parses the whole output as one value, so anything printed besides the single reply would
    // make this throw.
    const json reply = json::parse(served.out);
    EXPECT_EQ(reply["result"]["isError"], true);
    EXPECT_EQ(reply["result"]["content"][0]["text"], c.error);
  }
  // Nothing came back from the Trash.
  EXPECT_EQ(fs::exists(tree / "a.txt") + fs::exists(tree / "b.txt"), 1);
}

TEST(ToolEntry, ServesMcpUntilInputEnds) {
  TempHome home;
  // Four messages, one per line. The second is a notification without an id and gets no answer,
  // hence three replies below, in the order of the requests.
  const std::string input =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})" "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})" "\n"
      R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"list_cleanups","arguments":{}}})" "\n";
  ProcessResult run = runTool({"mcp"}, input);
  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> replies = lines(run.out);
  ASSERT_EQ(replies.size(), 3u) << run.out;
  json init = json::parse(replies[0]);
  EXPECT_EQ(init["result"]["serverInfo"], (json{{"name", "zwilbrumo"}, {"version", "1.0.0"}}));
  EXPECT_EQ(init["result"]["instructions"].get<std::string>().size(), 1183u);  // the Linux wording of two phrases
  json list = json::parse(replies[1]);
  // Guards the index 5 used below, which is undo_last, a tool that changes files.
  ASSERT_GE(list["result"]["tools"].size(), 6u);
  EXPECT_EQ(list["result"]["tools"][0]["name"], "find_duplicates");
  EXPECT_EQ(list["result"]["tools"][5]["annotations"]["readOnlyHint"], false);
  json call = json::parse(replies[2]);
  // Compares the whole result, so an extra field such as structuredContent would fail here too.
  // The text is the command line's answer without its newline.
  EXPECT_EQ(call["result"], (json{{"content", {{{"type", "text"}, {"text", "No cleanups yet."}}}}, {"isError", false}}));
}
