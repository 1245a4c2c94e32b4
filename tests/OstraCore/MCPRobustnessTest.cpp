// The bounded robustness run: a seeded corpus of random and mutated lines through the real sample
// tool's MCP loop. The process must not crash or hang, and must answer exactly the lines that call
// for an answer (every object with an id, every line that is not a JSON object), one valid JSON
// line each, in order. The unbounded search is the libFuzzer target in tests/fuzz.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "OstraCore/JSONValue.h"
#include "OstraCore/MCPServer.h"
#include "Platform/Unicode.h"
#include "support/Subprocess.h"

using ostra::JSONValue;

namespace {

const std::string kSampleTool = ZWIL_BINARY_DIR "/tests/ostra_sample_tool";

// Starting points for the mutator. They mix valid calls with shapes the server must also survive:
// fractional, null and nested ids, a notification, a batch array, an object without a method, and
// bare values that are not objects.
const char* const kSeeds[] = {
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"c","version":"1"}}})",
    R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
    R"({"jsonrpc":"2.0","id":"two","method":"tools/list"})",
    R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"echo","arguments":{"text":"h\u00e9 / \"q\"","times":"2,0"}}})",
    R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"options","arguments":{"folders":["a","b"],"filter":{"k":[1,2.5,-0.0]},"flag":"yes"}}})",
    R"({"jsonrpc":"2.0","id":null,"method":"ping"})",
    R"({"jsonrpc":"2.0","id":5.5,"method":"tools/call","params":{"name":"fail"}})",
    R"({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"listing","arguments":[]}})",
    R"({"id":{"nested":[true,false,null]},"method":"resources/list"})",
    R"([{"id":1,"method":"ping"},{"id":2,"method":"ping"}])",
    R"({"id":7,"method":"tools/call","params":{"name":"echo","arguments":{"text":"x","times":1e308}}})",
    R"({"id":8})",
    R"("just a string")",
    R"(123456789012345678901234567890)",
};

// Produces the test lines from one seeded generator. Every choice draws from the same rng_, so
// adding, removing or reordering a draw changes all the lines that follow it.
class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed) {}

  std::string line() {
    // Two lines in five are well-formed requests; the others start from a seed and go through zero
    // to three mutations.
    if (below(5) < 2) return request().jsonLine();
    std::string s = pick();
    int rounds = static_cast<int>(below(4));
    for (int i = 0; i < rounds; ++i) mutate(s);
    // Some mutations insert far more than this, so the cap keeps the total input bounded. It may
    // cut through a UTF-8 sequence or an open string, which is just another malformed line.
    if (s.size() > 16384) s.resize(16384);
    for (char& c : s)
      if (c == '\n') c = ' ';  // the loop splits at line feeds; a line never holds one
    // One line in twenty gets outer blanks and a carriage return. They come after the cap, so a
    // line can reach 16388 bytes.
    if (below(20) == 0) s = "  " + s + " \r";
    return s;
  }

 private:
  // `n` must be at least 1: with 0 the upper bound wraps round to the largest size_t. Callers that
  // pass a string's size check for an empty string first.
  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  char byte() { return static_cast<char>(below(256)); }
  std::string pick() { return kSeeds[below(std::size(kSeeds))]; }

  void mutate(std::string& s) {
    static const char* const kTokens[] = {"{", "}", "[", "]", ",", ":", "\"", "\\", "null", "true",
                                          "1e999", "-1e999", "NaN", "\"id\":", "\"method\":",
                                          "\\ud800", "\xF0\x9F\x98\x80", "\xC3", "\r",
                                          "\"tools/call\"", "\"echo\"", "-0", "1E-400"};
    // The position may equal the size, which insert, erase and resize all accept as the end of the
    // string.
    std::size_t at = s.empty() ? 0 : below(s.size() + 1);
    switch (below(9)) {
      case 0:
        if (!s.empty()) s[below(s.size())] = byte();
        break;
      case 1: s.insert(at, 1, byte()); break;
      case 2:
        // Removes 1 to 16 bytes; erase stops at the end of the string by itself.
        if (!s.empty()) s.erase(at, below(16) + 1);
        break;
      case 3: s.insert(at, kTokens[below(std::size(kTokens))]); break;
      case 4: s.resize(at); break;
      case 5: s.insert(at, pick()); break;
      case 6: {  // deep nesting, mostly unbalanced
        // One time in fifty the depth is 100000, otherwise at most 1999. The cap in line() later
        // cuts the long run down to 16384 bytes.
        std::size_t depth = below(50) == 0 ? 100000 : below(2000);
        s.insert(at, std::string(depth, below(2) ? '[' : '{'));
        break;
      }
      case 7:
        // begin() is taken again in each round because an insertion may move the string's storage.
        for (std::size_t n = below(64); n > 0; --n) s.insert(s.begin() + static_cast<long>(at), byte());
        break;
      default: {
        std::string random(below(256), '\0');
        for (char& c : random) c = byte();
        s = random;
      }
    }
  }

  // A well-formed message with random parts: it gets past the reader into the methods.
  JSONValue request() {
    // "tools/call" is listed three times so that a third of the picks run a tool.
    static const char* const kMethods[] = {"initialize", "ping", "tools/list", "tools/call",
                                           "tools/call", "tools/call", "resources/list", "",
                                           "notifications/cancelled"};
    static const char* const kTools[] = {"echo", "fail", "listing", "options", "environment",
                                         "ECHO", "", "missing"};
    JSONValue::Object m{{"jsonrpc", "2.0"}};
    // One request in ten has no id, which makes it a notification that must get no reply.
    if (below(10) != 0) m["id"] = value(0);
    m["method"] = below(20) == 0 ? value(1) : JSONValue(kMethods[below(std::size(kMethods))]);
    JSONValue::Object params;
    params["name"] = below(10) == 0 ? value(1) : JSONValue(kTools[below(std::size(kTools))]);
    JSONValue::Object args;
    static const char* const kKeys[] = {"text", "times", "folders", "filter", "flag", "size", "x"};
    // A key drawn twice overwrites the earlier value, so up to three draws may leave fewer
    // arguments.
    for (std::size_t n = below(4); n > 0; --n) args[kKeys[below(std::size(kKeys))]] = value(0);
    params["arguments"] = below(10) == 0 ? value(1) : JSONValue(std::move(args));
    params["protocolVersion"] = below(2) ? JSONValue("2024-11-05") : value(1);
    m["params"] = below(15) == 0 ? value(1) : JSONValue(std::move(params));
    return JSONValue(std::move(m));
  }

  JSONValue value(int depth) {
    // The first five cases are plain values and the last two are containers. Beyond depth 2 only
    // the plain ones can be drawn, so the recursion ends.
    switch (below(depth > 2 ? 5 : 7)) {
      case 0: return JSONValue();
      case 1: return JSONValue(below(2) == 0);
      case 2: {
        // Includes both sides of 1e15, where the written form of whole numbers changes, and 2^53 +
        // 1, which a double cannot hold exactly.
        static const double kNumbers[] = {0, -0.0, 1, -1, 2.5, 1e15, 1e15 - 1, 1e300, -1e-300,
                                          9007199254740993.0, 101, 50};
        return JSONValue(kNumbers[below(std::size(kNumbers))]);
      }
      case 3: return JSONValue(static_cast<double>(below(1000)));
      case 4: {
        static const char* const kTexts[] = {"", "a/b", "h\xC3\xA9", "e\xCC\x81", "1,5", " 7 ",
                                             "yes", "\xFF", "line\nbreak", "\"quoted\""};
        return JSONValue(kTexts[below(std::size(kTexts))]);
      }
      case 5: {
        JSONValue::Array a;
        for (std::size_t n = below(4); n > 0; --n) a.push_back(value(depth + 1));
        return JSONValue(std::move(a));
      }
      default: {
        JSONValue::Object o;
        for (std::size_t n = below(4); n > 0; --n) o["k" + std::to_string(below(5))] = value(depth + 1);
        return JSONValue(std::move(o));
      }
    }
  }

  std::mt19937_64 rng_;
};

// What the server owes a line: nothing, or a reply whose id is given (null for parse errors).
std::optional<JSONValue> expectedId(const std::string& line) {
  // Restates the server's rules independently of it. A blank line is owed nothing, unreadable text
  // and values that are not objects are owed a reply with a null id, and an object is owed a reply
  // only if it has an id. A null id counts as one, so {"id":null} returns a JSON null and not
  // nullopt.
  std::string_view text = platform::trimWhitespace(line, true);
  if (text.empty()) return std::nullopt;
  JSONValue v;
  try {
    v = JSONValue::parse(text);
  } catch (const ostra::JSONParseError&) {
    return JSONValue();
  }
  if (!v.objectValue()) return JSONValue();
  if (const JSONValue* id = v.member("id")) return *id;
  return std::nullopt;
}

TEST(MCPRobustness, RandomAndMutatedLinesGetExactlyTheirReplies) {
  constexpr int kLines = 20000;
  // A fixed seed repeats the same lines on each run with the same standard library, so a failure
  // can be reproduced.
  Mutator mutator(20261216);
  std::string input;
  std::vector<JSONValue> ids;
  for (int i = 0; i < kLines; ++i) {
    std::string line = mutator.line();
    // The reader's own round trip, in-process, on every line.
    try {
      JSONValue v = JSONValue::parse(line);
      // A value with a non-finite number is written as null and cannot read back equal, so it is
      // left out of the round trip.
      if (v.jsonLine() != "null") {
        EXPECT_EQ(JSONValue::parse(v.jsonLine()), v) << line;
      }
    } catch (const ostra::JSONParseError&) {
    }
    // Collected in input order, which lets the replies be matched by index later.
    if (auto id = expectedId(line)) ids.push_back(*id);
    input += line;
    input += '\n';
  }

  testing_support::ProcessOptions options;
  options.input = input;
  options.timeoutSeconds = 300;
  auto r = testing_support::runProcess({kSampleTool, "mcp"}, options);
  // The time limit turns a hang into a failure here; a crash shows as a signal, and only then does
  // the exit code mean anything.
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.signal, 0);
  ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
  EXPECT_EQ(r.err, "");

  std::vector<std::string> replies;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) replies.push_back(line);
  // Has to be fatal: with one reply too many or too few, the pairing by index below would be
  // meaningless.
  ASSERT_EQ(replies.size(), ids.size());
  int idsChecked = 0, parseErrors = 0;
  for (std::size_t i = 0; i < replies.size(); ++i) {
    JSONValue reply;
    ASSERT_NO_THROW(reply = JSONValue::parse(replies[i])) << replies[i];
    // Such a reply carries no id to compare, so it is left out of idsChecked.
    if (replies[i] == "null") continue;  // an id that holds a non-finite number
    // Parse errors are tallied but still go through the id check below, where their null id must
    // match the expected one.
    if (reply == ostra::MCPServer::error(nullptr, -32700, "Parse error")) ++parseErrors;
    const JSONValue* id = reply.member("id");
    ASSERT_NE(id, nullptr) << replies[i];
    // Same value; a NaN-free id compares equal to itself.
    EXPECT_TRUE(*id == ids[i]) << replies[i] << " expected id " << ids[i].jsonLine();
    ++idsChecked;
  }
  std::printf("%d lines (%zu bytes): %zu replies, %d of them parse errors\n", kLines,
              input.size(), replies.size(), parseErrors);
  // The corpus must exercise real requests, not only noise.
  EXPECT_GT(idsChecked - parseErrors, kLines / 4);  // the corpus must exercise real requests, not only noise
}

}  // namespace
