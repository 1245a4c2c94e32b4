/*
 * Checks the JSON-RPC tool server at two levels. The in-process tests hand single lines to
 * handle() and compare replies, and the server they use is built from registry(), so expected
 * texts, counts and positions depend on the actions listed there. The process tests feed whole
 * input streams to the sample tool, which has actions of its own (echo, fail, noisy), and judge
 * its standard output, standard error, exit code and memory. Many replies are compared as text, so
 * key order and spacing count as much as the values.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "OstraCore/MCPServer.h"
#include "OstraCore/Schema.h"
#include "support/Subprocess.h"

using namespace ostra;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers with these macros and Clang through __has_feature. Either route
// sets the one macro that switches off the memory bound at the end of the last test.
#define ZWIL_SANITIZED_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The feature query needs an #if nested under the defined() check: a preprocessor without
// __has_feature cannot parse the call, even behind a && on the same line.
#define ZWIL_SANITIZED_MEMORY 1
#endif
#endif

namespace {

// ZWIL_BINARY_DIR has to be a string literal, since it is joined to the path by literal
// concatenation.
const std::string kSampleTool = ZWIL_BINARY_DIR "/tests/ostra_sample_tool";

// Each action covers a different outcome: object data, array data, no data, an exception, and data
// that JSON cannot express. Order and number matter, because the listing test expects five tools
// with greet first and listing second. The two flags after the schema come out as readOnlyHint and
// destructiveHint.
ActionRegistry registry() {
  return ActionRegistry(
      {AgentAction{"greet", "Greet", "Says hello.",
                   Schema::object({{"who", Schema::string("Whom to greet.")}}, {"who"}), true,
                   false,
                   [](const Arguments& a, const Stop&) {
                     // The name goes into both the text and the data, so one call shows content
                     // and structuredContent side by side.
                     return ActionResult{"Hello, " + a.string("who") + ".",
                                         JSONValue::object({{"who", a.string("who")}})};
                   }},
       AgentAction{"listing", "Listing", "Data that is a list.", Schema::object({}), false, true,
                   [](const Arguments&, const Stop&) {
                     // Array data is left out of the reply: the matching case expects the text
                     // "list" and no structuredContent.
                     return ActionResult{"list", JSONValue::array({1})};
                   }},
       AgentAction{"plain", "Plain", "No data.", Schema::object({}), true, false,
                   [](const Arguments&, const Stop&) {
                     return ActionResult{"just text", std::nullopt};
                   }},
       AgentAction{"broken", "Broken", "Throws.", Schema::object({}), true, false,
                   [](const Arguments&, const Stop&) -> ActionResult {
                     // A plain standard exception, not the library's ActionError, so the case
                     // proves that what() of an unrelated type still becomes the text of an error
                     // result. The lambda spells out its return type because a body that only
                     // throws would be deduced as void.
                     throw std::runtime_error("disk on fire");
                   }},
       AgentAction{"infinite", "Infinite", "Data that cannot be written.", Schema::object({}), true,
                   false, [](const Arguments&, const Stop&) {
                     // JSON has no notation for infinity, so a reply holding this number cannot be
                     // written. The case for it expects the whole line to be "null".
                     return ActionResult{"x", JSONValue::object({{"n", std::numeric_limits<double>::infinity()}})};
                   }}});
}

// Builds a new server and registry on each call. Passing std::nullopt gives a server without
// instructions, which the initialize test needs.
MCPServer server(std::optional<std::string> instructions = "Use greet.") {
  return MCPServer("tool", "1.2.3", std::move(instructions), registry());
}

// Runs a table of single input lines against exact replies. None of the rows sends initialize, so
// the table also shows that ping and tools/call are answered without a handshake.
TEST(MCPServer, RepliesLineByLine) {
  struct Case {
    const char* name;
    std::string line;
    // std::nullopt means that the server stays silent. That differs from the text "null", which is
    // a reply and is expected for the unwritable number.
    std::optional<std::string> reply;
  };
  // Keys appear in alphabetical order at each level, whatever order the request used. Two rows
  // share this text: the plain call and the one wrapped in blanks and a carriage return.
  const std::string helloResult =
      R"({"id":7,"jsonrpc":"2.0","result":{"content":[{"text":"Hello, Ann.","type":"text"}],"isError":false,"structuredContent":{"who":"Ann"}}})";
  // An id of null still earns a reply, while a missing id makes the line a notification that gets
  // none, even for an unknown method. Large ids guard against a detour through double:
  // 9007199254740993 is 2^53 + 1 and would come back as 9007199254740992. A batch or a bare scalar
  // is refused like broken JSON, with a null id. An unknown tool is a protocol error (-32602), but
  // a tool that fails gives a normal result with isError set to true.
  const Case cases[] = {
      {"ping with null id", R"({"jsonrpc":"2.0","id":null,"method":"ping"})",
       R"({"id":null,"jsonrpc":"2.0","result":{}})"},
      {"string id kept", R"({"id":"a/b","method":"ping"})", R"({"id":"a/b","jsonrpc":"2.0","result":{}})"},
      {"object id kept", R"({"id":{"k":[1.5]},"method":"ping"})",
       R"({"id":{"k":[1.5]},"jsonrpc":"2.0","result":{}})"},
      {"integral id without fraction", R"({"id":3.0,"method":"ping"})",
       R"({"id":3,"jsonrpc":"2.0","result":{}})"},
      {"exponent id", R"({"id":1e2,"method":"ping"})", R"({"id":100,"jsonrpc":"2.0","result":{}})"},
      // Integers come back as sent, past what a double holds.
      {"30-digit id", R"({"id":123456789012345678901234567890,"method":"ping"})",
       R"({"id":123456789012345678901234567890,"jsonrpc":"2.0","result":{}})"},
      {"2^53 + 1", R"({"id":9007199254740993,"method":"ping"})",
       R"({"id":9007199254740993,"jsonrpc":"2.0","result":{}})"},
      {"-(2^53 + 1)", R"({ "id" : -9007199254740993 , "method":"ping"})",
       R"({"id":-9007199254740993,"jsonrpc":"2.0","result":{}})"},
      {"large id of an error", R"({"id":9007199254740993,"method":"nope"})",
       R"({"error":{"code":-32601,"message":"Method not found: nope"},"id":9007199254740993,"jsonrpc":"2.0"})"},
      {"large id without a method", R"({"id":18446744073709551617})",
       R"({"error":{"code":-32600,"message":"Invalid Request"},"id":18446744073709551617,"jsonrpc":"2.0"})"},
      {"the last id counts", R"({"id":1,"method":"ping","id":9007199254740993})",
       R"({"id":9007199254740993,"jsonrpc":"2.0","result":{}})"},
      {"escaped key", R"({"\u0069d":9007199254740993,"method":"ping"})",
       R"({"id":9007199254740993,"jsonrpc":"2.0","result":{}})"},
      {"an inner id is not the id",
       R"({"params":{"id":5,"s":"\"id\":6"},"method":"ping","x":[{"id":7}],"id":9007199254740995})",
       R"({"id":9007199254740995,"jsonrpc":"2.0","result":{}})"},
      {"blank line", "   \t ", std::nullopt},
      {"empty line", "", std::nullopt},
      {"notification", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", std::nullopt},
      {"unknown method without id", R"({"method":"nope"})", std::nullopt},
      {"cancel notification", R"({"method":"notifications/cancelled","params":{"requestId":1}})",
       std::nullopt},
      {"no method, no id", R"({"jsonrpc":"2.0"})", std::nullopt},
      {"batch", R"([{"id":1,"method":"ping"},{"id":2,"method":"ping"}])",
       R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
      {"not JSON", "{\"id\":1,", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
      {"scalar", "42", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
      {"method not a string", R"({"id":5,"method":7})",
       R"({"error":{"code":-32600,"message":"Invalid Request"},"id":5,"jsonrpc":"2.0"})"},
      {"no method", R"({"id":"q"})",
       R"({"error":{"code":-32600,"message":"Invalid Request"},"id":"q","jsonrpc":"2.0"})"},
      {"unknown method", R"({"id":1,"method":"resources/list"})",
       R"({"error":{"code":-32601,"message":"Method not found: resources/list"},"id":1,"jsonrpc":"2.0"})"},
      {"method case matters", R"({"id":1,"method":"Ping"})",
       R"({"error":{"code":-32601,"message":"Method not found: Ping"},"id":1,"jsonrpc":"2.0"})"},
      {"unknown tool", R"({"id":1,"method":"tools/call","params":{"name":"Greet"}})",
       R"({"error":{"code":-32602,"message":"Unknown tool: Greet"},"id":1,"jsonrpc":"2.0"})"},
      {"tool name missing", R"({"id":1,"method":"tools/call","params":{}})",
       R"({"error":{"code":-32602,"message":"Unknown tool: "},"id":1,"jsonrpc":"2.0"})"},
      {"tool name not a string", R"({"id":1,"method":"tools/call","params":{"name":["greet"]}})",
       R"({"error":{"code":-32602,"message":"Unknown tool: "},"id":1,"jsonrpc":"2.0"})"},
      {"params not an object", R"({"id":1,"method":"tools/call","params":[1]})",
       R"({"error":{"code":-32602,"message":"Unknown tool: "},"id":1,"jsonrpc":"2.0"})"},
      {"call with object data", R"({"id":7,"method":"tools/call","params":{"name":"greet","arguments":{"who":"Ann"}}})",
       helloResult},
      {"trimmed, with CR", " \t{\"id\":7,\"method\":\"tools/call\",\"params\":{\"name\":\"greet\",\"arguments\":{\"who\":\"Ann\"}}}  \r",
       helloResult},
      {"missing arguments", R"({"id":1,"method":"tools/call","params":{"name":"greet"}})",
       R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"Missing required argument 'who' for 'greet'.","type":"text"}],"isError":true}})"},
      {"arguments not an object", R"({"id":1,"method":"tools/call","params":{"name":"greet","arguments":"Ann"}})",
       R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"Missing required argument 'who' for 'greet'.","type":"text"}],"isError":true}})"},
      {"array data is not structured", R"({"id":1,"method":"tools/call","params":{"name":"listing"}})",
       R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"list","type":"text"}],"isError":false}})"},
      {"no data", R"({"id":1,"method":"tools/call","params":{"name":"plain"}})",
       R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"just text","type":"text"}],"isError":false}})"},
      {"any exception is an error result", R"({"id":1,"method":"tools/call","params":{"name":"broken"}})",
       R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"disk on fire","type":"text"}],"isError":true}})"},
      {"unwritable number", R"({"id":1,"method":"tools/call","params":{"name":"infinite"}})", "null"},
  };
  // One server takes all rows in turn, so a refused line must leave nothing behind that changes
  // the next reply.
  MCPServer s = server();
  for (const auto& c : cases) EXPECT_EQ(s.handle(c.line), c.reply) << c.name;
}

// A version the server knows is echoed. An unknown, non-string or missing one is answered with
// 2025-06-18 instead of an error.
TEST(MCPServer, NegotiatesTheProtocolVersion) {
  struct Case {
    const char* params;
    const char* version;
  };
  const Case cases[] = {
      {R"({"protocolVersion":"2024-11-05"})", "2024-11-05"},
      {R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
      {R"({"protocolVersion":"2025-06-18"})", "2025-06-18"},
      {R"({"protocolVersion":"2099-01-01"})", "2025-06-18"},
      {R"({"protocolVersion":20241105})", "2025-06-18"},
      {R"({})", "2025-06-18"},
  };
  MCPServer s = server();
  for (const auto& c : cases) {
    // The params are spliced in as raw JSON, which lets a row send a number or an empty object as
    // easily as a string.
    std::string line = std::string(R"({"id":1,"method":"initialize","params":)") + c.params + "}";
    JSONValue reply = JSONValue::parse(*s.handle(line));
    // Comparing JSON values rather than bare text also requires the version to be a JSON string.
    EXPECT_EQ(*reply.member("result")->member("protocolVersion"), JSONValue(c.version)) << c.params;
  }
  // Here params is absent altogether, not just empty. The full text pins the capabilities and
  // server info as well.
  EXPECT_EQ(*s.handle(R"({"id":1,"method":"initialize"})"),
            R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":false}},)"
            R"("instructions":"Use greet.","protocolVersion":"2025-06-18","serverInfo":{"name":"tool","version":"1.2.3"}}})");
  // Without instructions the key must be left out, not sent as null: member() then gives a null
  // pointer.
  JSONValue bare = JSONValue::parse(*server(std::nullopt).handle(R"({"id":1,"method":"initialize"})"));
  EXPECT_EQ(bare.member("result")->member("instructions"), nullptr);
}

TEST(MCPServer, ListsToolsInRegistryOrderWithAnnotations) {
  JSONValue reply = JSONValue::parse(*server().handle(R"({"id":1,"method":"tools/list"})"));
  const auto& tools = *reply.member("result")->member("tools")->arrayValue();
  // Must be an ASSERT, because the checks below index into the array and a shorter list would be
  // read past its end.
  ASSERT_EQ(tools.size(), 5u);
  // Compares the whole entry, so an extra or missing key fails too. The title is expected twice,
  // at the top level and among the annotations.
  EXPECT_EQ(tools[0], JSONValue::object(
                          {{"name", "greet"},
                           {"title", "Greet"},
                           {"description", "Says hello."},
                           {"inputSchema", Schema::object({{"who", Schema::string("Whom to greet.")}}, {"who"})},
                           {"annotations", JSONValue::object({{"title", "Greet"},
                                                              {"readOnlyHint", true},
                                                              {"destructiveHint", false},
                                                              {"openWorldHint", false}})}}));
  // The flags of listing are the opposite of greet's, so hints hard-wired to greet's values would
  // pass above and fail here.
  EXPECT_EQ(*tools[1].member("name"), JSONValue("listing"));
  EXPECT_EQ(*tools[1].member("annotations")->member("destructiveHint"), JSONValue(true));
  EXPECT_EQ(*tools[1].member("annotations")->member("readOnlyHint"), JSONValue(false));

  // An empty registry must still yield an empty array under "tools", not a missing key.
  MCPServer empty("tool", "1", std::nullopt, ActionRegistry());
  EXPECT_EQ(*empty.handle(R"({"id":1,"method":"tools/list"})"),
            R"({"id":1,"jsonrpc":"2.0","result":{"tools":[]}})");
}

// The real program over real pipes: one reply line per request, in order, nothing else on
// standard output.
TEST(MCPServer, ServesAProcessOverPipes) {
  // Eight lines go in and six replies come out, as the notification and the blank line are silent.
  // The remaining lines mix in a carriage return, a refused batch and a failing tool, to show that
  // none of them stops the stream.
  std::string input =
      "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2025-03-26\"}}\n"
      "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n"
      "\n"
      "{\"id\":2,\"method\":\"tools/list\"}\r\n"
      "[{\"id\":3,\"method\":\"ping\"}]\n"
      "{\"id\":4,\"method\":\"tools/call\",\"params\":{\"name\":\"echo\",\"arguments\":{\"text\":\"hi\",\"times\":\"2\"}}}\n"
      "{\"id\":5,\"method\":\"tools/call\",\"params\":{\"name\":\"fail\"}}\n"
      "{\"id\":6,\"method\":\"ping\"}";  // last line without a line break
  testing_support::ProcessOptions options;
  options.input = input;
  // The extra words after "mcp" must have no effect on the run.
  auto r = testing_support::runProcess({kSampleTool, "mcp", "ignored", "words"}, options);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<JSONValue> replies;
  std::istringstream lines(r.out);
  // std::getline drops the line break and accepts a last line without one, so this loop cannot
  // tell whether the output ended properly. The check on the last character below does that.
  for (std::string line; std::getline(lines, line);) replies.push_back(JSONValue::parse(line));
  ASSERT_EQ(replies.size(), 6u) << r.out;
  // The last request had no line break, but its reply needs one.
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_EQ(*replies[0].member("result")->member("protocolVersion"), JSONValue("2025-03-26"));
  EXPECT_EQ(*replies[1].member("id"), JSONValue(2));
  // The batch gets a single error with a null id; the id 3 inside it is not picked up.
  EXPECT_EQ(replies[2], MCPServer::error(nullptr, -32700, "Parse error"));
  // times was sent as the string "2" but comes back as the number 2, and the text is repeated that
  // often: "hi" becomes "hi hi".
  EXPECT_EQ(*replies[3].member("result")->member("structuredContent"),
            JSONValue::object({{"text", "hi hi"}, {"times", 2}}));
  // The failing tool still answers under "result", so the error shows only in isError.
  EXPECT_EQ(*replies[4].member("result")->member("isError"), JSONValue(true));
  EXPECT_EQ(replies[5], MCPServer::result(6, JSONValue::object()));
}

// The noisy action prints while it runs. Mixed into standard output, that text would break the
// one-reply-per-line stream, so it has to turn up on standard error instead.
TEST(MCPServer, WhatActionsPrintNeverReachesTheProtocol) {
  testing_support::ProcessOptions options;
  options.input =
      "{\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"noisy\"}}\n"
      "{\"id\":2,\"method\":\"ping\"}\n";
  auto r = testing_support::runProcess({kSampleTool, "mcp"}, options);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // An exact match on all of standard output, so a single stray byte before, between or after the
  // two replies fails the test.
  EXPECT_EQ(r.out,
            R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"quiet answer","type":"text"}],"isError":false}})"
            "\n"
            R"({"id":2,"jsonrpc":"2.0","result":{}})"
            "\n");
  EXPECT_EQ(r.err, "stray output\nmore stray output\n");
}

// Writing to a pipe that nobody reads raises SIGPIPE, whose default action ends the process. The
// server is expected to finish with exit code 0 and without a signal or a hang.
TEST(MCPServer, ClosedOutputPipeDoesNotCrashTheProcess) {
  std::string input;
  // Many requests keep input waiting after the first failed write, so stopping cleanly is tested
  // in the middle of the stream.
  for (int i = 0; i < 2000; ++i)
    input += "{\"id\":" + std::to_string(i) + ",\"method\":\"tools/list\"}\n";
  testing_support::ProcessOptions options;
  options.input = input;
  options.closedStdout = true;
  auto r = testing_support::runProcess({kSampleTool, "mcp"}, options);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal;
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(MCPServer, OverLongLinesAreRefusedWithoutHoldingThem) {
  // The limit counts the bytes of a line without its line feed: the row at the limit is followed
  // by "\n" and still gets its normal reply.
  const std::size_t limit = MCPServer::kMaxLineBytes;
  const std::string ping = "{\"id\":1,\"method\":\"ping\"}";
  // The expected id is null even though the padded ping carries id 1: a refused line does not have
  // its id reported.
  const std::string tooLong =
      MCPServer::error(nullptr, -32600, "Invalid Request: the line is longer than 4 MiB")
          .jsonLine();
  const std::string pong = MCPServer::result(1, JSONValue::object()).jsonLine();
  struct Case {
    const char* name;
    std::string line;
    std::string reply;
  };
  // Many small values are what a parse costs most for, so the long lines are made of them.
  auto numbers = [](std::size_t size) {
    std::string s = "{\"id\":2,\"method\":\"ping\",\"params\":{\"n\":[";
    while (s.size() + 3 < size) s += "0,";
    s += "0]}";
    // Sets the length to exactly the requested byte count, which is what the rows about the limit
    // depend on.
    s.resize(size, ' ');
    return s;
  };
  // The ping is 24 bytes long, so padding it with limit - 24 blanks lands exactly on the limit.
  // One more blank is refused, and so is a carriage return in its place: it counts towards the
  // limit although it is trimmed from accepted lines.
  const Case cases[] = {
      {"at the limit", ping + std::string(limit - ping.size(), ' '), pong},
      {"one byte over", ping + std::string(limit + 1 - ping.size(), ' '), tooLong},
      {"with a carriage return over", ping + std::string(limit - ping.size(), ' ') + "\r", tooLong},
      {"numbers over", numbers(limit + 1), tooLong},
      {"last line over, no line break", numbers(2 * limit), tooLong},
  };
  for (const auto& c : cases) {
    testing_support::ProcessOptions options;
    // The row's name steers the test: only a name containing "no line break" leaves out the final
    // line feed and the closing ping. Keep those words when renaming rows.
    const bool last = std::string_view(c.name).find("no line break") != std::string_view::npos;
    // The pings around the long line show that the server picks up again at the next line break,
    // neither losing a request nor reading the rest of the long line as a new one.
    options.input = ping + "\n" + c.line + (last ? "" : "\n" + ping + "\n");
    auto r = testing_support::runProcess({kSampleTool, "mcp"}, options);
    ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    std::string expected = pong + "\n" + c.reply + "\n" + (last ? "" : pong + "\n");
    EXPECT_EQ(r.out, expected) << c.name;
  }

  // A line far longer than the limit is dropped as it arrives: the server never holds it. The line
  // is made in a pipe, so that no process but the server ever holds it either (the peak is the
  // largest of the shell, the writer and the server).
  const std::size_t huge = std::size_t{128} << 20;
  // Sends "[0", then 128 MiB of commas made from zero bytes, a line break and a ping. The memory
  // bound further down is half of that line: shifting by 10 turns bytes into KiB and one more bit
  // halves it, so 134217728 >> 11 gives 65536 KiB, or 64 MiB.
  const std::string script = "{ printf '[0'; head -c " + std::to_string(huge) +
                             " /dev/zero | tr '\\0' ','; printf '\\n" + ping +
                             "\\n'; } | \"$0\" mcp";
  // The word after the script becomes $0 in the shell, so the tool's path needs no quoting inside
  // the script text.
  auto r = testing_support::runProcess({"sh", "-c", script, kSampleTool});
  // A pipeline's exit status is that of its last command, here the server.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // One refusal for the whole line, however many pieces it arrived in, followed by the answer to
  // the ping.
  EXPECT_EQ(r.out, tooLong + "\n" + pong + "\n");
#if !defined(ZWIL_SANITIZED_MEMORY)
  // AddressSanitizer keeps freed memory in quarantine and ThreadSanitizer keeps shadow memory
  // for what the process touched, so the peak says nothing under either.
  EXPECT_LT(r.peakMemoryKiB, static_cast<long>(huge >> 11)) << "peak " << r.peakMemoryKiB << " KiB";
#endif
}

}  // namespace
