// The sample tool checked by the official MCP client (the TypeScript SDK in tests/mcp-client),
// and the same actions through the command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "OstraCore/JSONValue.h"
#include "support/Subprocess.h"

using ostra::JSONValue;
using testing_support::runProcess;

namespace {

const std::string kSampleTool = ZWIL_BINARY_DIR "/tests/ostra_sample_tool";
const std::string kClientDir = ZWIL_SOURCE_DIR "/tests/mcp-client";

// Builds the content list of a tool result holding one text block, the shape each successful or
// failed call below is compared with.
JSONValue text(const std::string& t) {
  return JSONValue::array({JSONValue::object({{"type", "text"}, {"text", t}})});
}

TEST(MCPClient, OfficialClientDrivesTheSampleTool) {
  // Not a skip: without node or the installed client this check would silently vanish from CI.
  auto node = testing_support::findInPath("node");
  ASSERT_TRUE(node) << "node is not installed; scripts/setup.sh installs it";
  ASSERT_TRUE(std::filesystem::exists(kClientDir + "/node_modules/@modelcontextprotocol/sdk"))
      << "the MCP client is not installed; run: npm ci --prefix tests/mcp-client";

  // The answers are looked up by position further down, so a call added or moved here shifts the
  // indexes used on `results`.
  const std::string calls = R"([
    {"name": "echo", "arguments": {"text": "hi", "times": 2}},
    {"name": "fail"},
    {"name": "echo"},
    {"name": "listing"},
    {"name": "no_such_tool"}
  ])";
  // Words before "--" are for the client script; those after it are the command line of the server
  // it starts.
  auto r = runProcess({*node, kClientDir + "/client.mjs", "--calls", calls, "--", kSampleTool, "mcp"});
  // Stops here on failure, since everything below reads the report that the client printed.
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  JSONValue report = JSONValue::parse(r.out);

  EXPECT_EQ(*report.member("protocolVersion"), JSONValue("2025-06-18"));
  EXPECT_EQ(*report.member("serverInfo"), JSONValue::object({{"name", "sample"}, {"version", "0.1.0"}}));
  EXPECT_EQ(*report.member("instructions"), JSONValue("Sample instructions for agents."));
  EXPECT_EQ(*report.member("capabilities"),
            JSONValue::object({{"tools", JSONValue::object({{"listChanged", false}})}}));

  const auto& tools = *report.member("tools")->arrayValue();
  std::vector<std::string> names;
  for (const auto& t : tools) names.push_back(*t.member("name")->stringValue());
  // Order matters as well as the names: the checks below pick "fail" and "echo" by index, so a
  // mismatch has to end the test first.
  ASSERT_EQ(names, (std::vector<std::string>{"echo", "fail", "listing", "options", "environment",
                                             "noisy"}));
  EXPECT_EQ(*tools[1].member("annotations"),
            JSONValue::object({{"title", "Fail"}, {"readOnlyHint", false}, {"destructiveHint", true},
                               {"openWorldHint", false}}));
  // Only "text" is required, so "times" may be left out of a call.
  EXPECT_EQ(*tools[0].member("inputSchema")->member("required"), JSONValue::array({"text"}));

  const auto& results = *report.member("calls")->arrayValue();
  // Must be fatal, because the lines below index all five results.
  ASSERT_EQ(results.size(), 5u) << r.out;
  // "hi" repeated twice gives "hi hi", and the structured data carries the same text with times as
  // the number 2.
  EXPECT_EQ(*results[0].member("result"),
            JSONValue::object({{"content", text("hi hi")},
                               {"isError", false},
                               {"structuredContent", JSONValue::object({{"text", "hi hi"}, {"times", 2}})}}));
  // An action that fails is still a normal result, marked with isError; the message reaches the
  // agent as content.
  EXPECT_EQ(*results[1].member("result"),
            JSONValue::object({{"content", text("The sample action failed.")}, {"isError", true}}));
  // A missing argument is reported the same way, inside a result and not as a protocol error.
  EXPECT_EQ(*results[2].member("result"),
            JSONValue::object({{"content", text("Missing required argument 'text' for 'echo'.")},
                               {"isError", true}}));
  EXPECT_EQ(*results[3].member("result"),
            JSONValue::object({{"content", text("three items")}, {"isError", false}}));
  // An unknown tool is different: the reply has "error" in place of "result", with the JSON-RPC
  // code for invalid params.
  EXPECT_EQ(*results[4].member("error")->member("code"), JSONValue(-32602));

  // The same actions through the command line: same texts, same data.
  auto ok = runProcess({kSampleTool, "echo", "--text", "hi", "--times", "2", "--json"});
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  // With --json the command line prints the text and the data in one object. The option value
  // arrives as the string "2", yet the data must equal the MCP result, where it is a number.
  EXPECT_EQ(JSONValue::parse(ok.out),
            JSONValue::object({{"text", "hi hi"},
                               {"data", *results[0].member("result")->member("structuredContent")}}));
  auto failed = runProcess({kSampleTool, "fail"});
  EXPECT_EQ(failed.exitCode, 1);
  // Failures leave standard output empty, so a caller that reads it never mistakes an error for
  // data; the message goes to standard error after "error: ".
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err, "error: The sample action failed.\n");
  auto missing = runProcess({kSampleTool, "echo"});
  EXPECT_EQ(missing.exitCode, 1);
  // The sentence after the prefix is the same one the MCP call returned for the missing argument.
  EXPECT_EQ(missing.err, "error: Missing required argument 'text' for 'echo'.\n");
}

}  // namespace
