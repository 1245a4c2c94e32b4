/*
 * Checks the command line in front of the actions: turning words into JSON arguments, printing the
 * usage text, and the exit code and output of a whole run. The parsing tests call parseArguments
 * with a registry that has one option for each kind of type. The whole-run test starts a sample
 * program and compares both output streams, while the last one calls main inside the test process
 * and captures standard output.
 */
#include <gtest/gtest.h>

#include "OstraCore/AgentCLI.h"
#include "OstraCore/Schema.h"
#include "support/Subprocess.h"

using namespace ostra;

namespace {

// ZWIL_BINARY_DIR has to be a string literal given by the build, because it is joined to the rest
// at compile time. The sample tool must be built before these tests run.
const std::string kSampleTool = ZWIL_BINARY_DIR "/tests/ostra_sample_tool";

// The declared type of each option decides how its words are read. The odd option has an unknown
// type and is read like a string; bare has no properties at all, for the messages about an action
// without options.
ActionRegistry registry() {
  JSONValue array = JSONValue::object(
      {{"type", "array"}, {"items", JSONValue::object({{"type", "string"}})}, {"description", "Folders."}});
  return ActionRegistry(
      {AgentAction{"opts", "Opts", "Takes options.",
                   Schema::object({{"flag", Schema::boolean("F")},
                                   {"size", Schema::number("S")},
                                   {"count", Schema::integer("C")},
                                   {"name", Schema::string("N")},
                                   {"folders", array},
                                   {"filter", JSONValue::object({{"type", "object"}})},
                                   {"min_size_mb", Schema::number("M")},
                                   {"odd", JSONValue::object({{"type", "weird"}})}}),
                   true, false,
                   [](const Arguments&, const Stop&) {
                     return ActionResult{"ok", std::nullopt};
                   }},
       AgentAction{"bare", "Bare", "No options.", JSONValue::object({{"type", "object"}}), true,
                   false, [](const Arguments&, const Stop&) {
                     return ActionResult{"ok", std::nullopt};
                   }}});
}

// Failures of the JSON reader become a fixed marker, so the table does not depend on the reader's
// wording. No failure gives an empty string.
std::string errorOf(const std::vector<std::string>& words, const std::string& action = "opts") {
  try {
    AgentCLI::parseArguments(words, action, registry());
  } catch (const ActionError& e) {
    return e.message();
  } catch (const JSONParseError&) {
    return "<json parse error>";
  }
  return "";
}

JSONValue parsed(const std::vector<std::string>& words) {
  return JSONValue(AgentCLI::parseArguments(words, "opts", registry()));
}

TEST(AgentCLI, ParseArgumentsFailures) {
  struct Case {
    std::vector<std::string> words;
    const char* action;
    const char* error;
  };
  // Option names in the list are sorted, not in schema order. An option written --min-size-mb is
  // reported under its schema name, --min_size_mb. Numbers must match as a whole, so 1,5 and a
  // leading space are refused.
  const Case cases[] = {
      {{"name"}, "opts", "Unexpected argument 'name'. Use --key value."},
      {{"--name", "a", "b"}, "opts", "Unexpected argument 'b'. Use --key value."},
      {{"-n", "a"}, "opts", "Unexpected argument '-n'. Use --key value."},
      {{"{\"a\":1}", "x"}, "opts", "Unexpected argument '{\"a\":1}'. Use --key value."},
      {{"--nope", "1"}, "opts",
       "Unknown option --nope for 'opts'. Options: --count, --filter, --flag, --folders, "
       "--min_size_mb, --name, --odd, --size"},
      {{"--nope"}, "bare", "Unknown option --nope for 'bare'. It takes no options."},
      {{"--nope", "1"}, "missing", "Unknown option --nope for 'missing'. It takes no options."},
      {{"--name"}, "opts", "Missing value for --name."},
      {{"--folders"}, "opts", "Missing value for --folders."},
      {{"--size", "1,5"}, "opts", "--size must be a number."},
      {{"--size", " 1"}, "opts", "--size must be a number."},
      {{"--count", "many"}, "opts", "--count must be a number."},
      {{"--min-size-mb", ""}, "opts", "--min_size_mb must be a number."},
      {{"[1,2]"}, "opts", "Unexpected argument '[1,2]'. Use --key value."},
      {{"{\"a\":"}, "opts", "<json parse error>"},
      {{"--filter", "{x"}, "opts", "<json parse error>"},
      {{"--folders", "[x"}, "opts", "<json parse error>"},
  };
  // front() needs at least one word, so a case added here must not have an empty list.
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.words, c.action), c.error) << c.words.front();
}

TEST(AgentCLI, ParseArgumentsTypes) {
  struct Case {
    std::vector<std::string> words;
    JSONValue expected;
  };
  // A flag with no value, or with another option after it, is true; of the words tried, Yes and 1
  // mean true, while maybe quietly means false. A string option takes the next word even if it
  // starts with dashes. A plain list takes words up to the next option and grows when repeated: a,
  // then b c, gives a, b, c. Fractions are kept for integer options, so 3.7 stays 3.7.
  const Case cases[] = {
      {{}, JSONValue::object()},
      {{"{\"any\":[1],\"flag\":\"not checked\"}"}, JSONValue::object({{"any", JSONValue::array({1})}, {"flag", "not checked"}})},
      {{"--flag"}, JSONValue::object({{"flag", true}})},
      {{"--flag", "--name", "x"}, JSONValue::object({{"flag", true}, {"name", "x"}})},
      {{"--flag", "false"}, JSONValue::object({{"flag", false}})},
      {{"--flag", "no"}, JSONValue::object({{"flag", false}})},
      {{"--flag", "maybe"}, JSONValue::object({{"flag", false}})},
      {{"--flag", "Yes"}, JSONValue::object({{"flag", true}})},
      {{"--flag", "1"}, JSONValue::object({{"flag", true}})},
      {{"--size", "2.5", "--count", "3.7"}, JSONValue::object({{"size", 2.5}, {"count", 3.7}})},
      {{"--size", "-1e3"}, JSONValue::object({{"size", -1000}})},
      {{"--name", "--flag"}, JSONValue::object({{"name", "--flag"}})},
      {{"--odd", "v"}, JSONValue::object({{"odd", "v"}})},
      {{"--name", "a", "--name", "b"}, JSONValue::object({{"name", "b"}})},
      {{"--min-size-mb", "5"}, JSONValue::object({{"min_size_mb", 5}})},
      {{"--min_size_mb", "5"}, JSONValue::object({{"min_size_mb", 5}})},
      {{"--folders", "a", "b", "c", "--flag"},
       JSONValue::object({{"folders", JSONValue::array({"a", "b", "c"})}, {"flag", true}})},
      {{"--folders", "a", "--flag", "--folders", "b", "c"},
       JSONValue::object({{"folders", JSONValue::array({"a", "b", "c"})}, {"flag", true}})},
      {{"--folders", "a", "--folders", "[\"x\"]"}, JSONValue::object({{"folders", JSONValue::array({"x"})}})},
      {{"--folders", "[\"x\"]", "--folders", "y"}, JSONValue::object({{"folders", JSONValue::array({"x", "y"})}})},
      {{"--folders", "[1]", "--folders", "z"}, JSONValue::object({{"folders", JSONValue::array({1, "z"})}})},
      {{"--folders", "[5, {}]"}, JSONValue::object({{"folders", JSONValue::array({5, JSONValue::object()})}})},
      {{"--filter", "{\"a\":1}"}, JSONValue::object({{"filter", JSONValue::object({{"a", 1}})}})},
      {{"--filter", "7"}, JSONValue::object({{"filter", 7}})},
  };
  // The expected value labels a failure, as the first case has no words to show.
  for (const auto& c : cases) EXPECT_EQ(parsed(c.words), c.expected) << c.expected.jsonLine();
  // A JSON value replaces what was stored; later plain words append to it.
  EXPECT_EQ(parsed({"--folders", "a", "--folders", "[]", "--folders", "b"}),
            JSONValue::object({{"folders", JSONValue::array({"b"})}}));
}

TEST(AgentCLI, UsageOfAnEmptyRegistry) {
  // With no actions the two blank lines meet, as the list between them is empty.
  EXPECT_EQ(AgentCLI::usageText("tool", ActionRegistry()),
            "tool \u2014 commands:\n"
            "  mcp    run as MCP server (stdio)\n"
            "  list   show actions\n"
            "\n"
            "\n"
            "  * = changes files. Add --json for JSON output.\n");
}

TEST(AgentCLI, UsageListsActionsAndTheirOptions) {
  // The handlers are null because the usage text only describes actions. The star follows the
  // first of the two flags: false for scan, which gets one, and true for look, which does not.
  ActionRegistry r({AgentAction{"scan", "Scan", "Scans.",
                                Schema::object({{"b", Schema::number("Bee.")},
                                                {"a", JSONValue::object({{"description", 3}})},
                                                {"c", "not an object"}}),
                                false, false, nullptr},
                    AgentAction{"look", "Look", "Looks.", JSONValue::object({{"properties", JSONValue::object()}}),
                                true, true, nullptr}});
  // Options come out sorted although b is declared first. A property without a usable type shows
  // as value, and a description that is not a string leaves only the two spaces after the option.
  EXPECT_EQ(AgentCLI::usageText("z", r),
            "z \u2014 commands:\n"
            "  mcp    run as MCP server (stdio)\n"
            "  list   show actions\n"
            "\n"
            "  scan *\n"
            "      Scans.\n"
            "      --a <value>  \n"
            "      --b <number>  Bee.\n"
            "      --c <value>  \n"
            "  look\n"
            "      Looks.\n"
            "\n"
            "  * = changes files. Add --json for JSON output.\n");
}

// One run of the sample tool: the words after the program name and what must come back. An empty
// err together with exit code 1 is a special case that the loop checks more loosely.
struct CliCase {
  std::vector<std::string> words;
  int exitCode;
  std::string out;
  std::string err;
};

TEST(AgentCLI, RunsTheSampleTool) {
  // The usage text is taken from the tool itself, so the help cases below only have to agree with
  // list. The assertion after it keeps an empty or broken text from making them all pass.
  const std::string usage = testing_support::runProcess({kSampleTool, "list"}).out;
  ASSERT_TRUE(usage.starts_with("sample \u2014 commands:\n")) << usage;
  // The --json switch is taken out wherever it stands before options are read. In --text --json hi
  // the text is therefore hi, while in --json --text --json nothing is left for --text and the run
  // fails. A JSON object is accepted only as the sole remaining word, and errors stay plain text
  // on standard error even with --json.
  const CliCase runs[] = {
      {{}, 0, usage, ""},
      {{"help", "extra"}, 0, usage, ""},
      {{"--help"}, 0, usage, ""},
      {{"-h"}, 0, usage, ""},
      {{"--version"}, 0, "0.1.0\n", ""},
      {{"version", "x"}, 0, "0.1.0\n", ""},
      {{"echo", "--text", "hi", "--times", "2"}, 0, "hi hi\n", ""},
      {{"echo", "{\"text\":\"hi\",\"times\":\"3\"}"}, 0, "hi hi hi\n", ""},
      {{"echo", "--text", "--json", "hi"}, 0,
       "{\n  \"data\" : {\n    \"text\" : \"hi\",\n    \"times\" : 1\n  },\n  \"text\" : \"hi\"\n}\n", ""},
      {{"echo", "--json", "--text", "--json"}, 1, "", "error: Missing value for --text.\n"},
      {{"echo"}, 1, "", "error: Missing required argument 'text' for 'echo'.\n"},
      {{"echo", "--times", "2"}, 1, "", "error: Missing required argument 'text' for 'echo'.\n"},
      {{"echo", "--text", "a", "--times", "0"}, 1, "", "error: 'times' must be between 1 and 100.\n"},
      {{"fail", "--json"}, 1, "", "error: The sample action failed.\n"},
      {{"nothing"}, 1, "", "error: Unknown action 'nothing'.\n"},
      {{"nothing", "--json"}, 1, "", "error: Unknown action 'nothing'.\n"},
      {{"nothing", "--x", "1"}, 1, "", "error: Unknown option --x for 'nothing'. It takes no options.\n"},
      {{"echo", "[1]"}, 1, "", "error: Unexpected argument '[1]'. Use --key value.\n"},
      {{"echo", "{\"text\":\"hi\"}", "--json", "x"}, 1, "",
       "error: Unexpected argument '{\"text\":\"hi\"}'. Use --key value.\n"},
      {{"echo", "{\"text\"]"}, 1, "", ""},  // the reader's own description, checked below
      {{"listing", "--json"}, 0, "{\n  \"data\" : [\n    1,\n    2,\n    3\n  ],\n  \"text\" : \"three items\"\n}\n", ""},
      {{"options", "--json"}, 0, "{\n  \"data\" : {},\n  \"text\" : \"received\"\n}\n", ""},
  };
  for (const auto& run : runs) {
    // The first element is the program to start, the others are its arguments.
    std::vector<std::string> argv{kSampleTool};
    argv.insert(argv.end(), run.words.begin(), run.words.end());
    auto r = testing_support::runProcess(argv);
    std::string name = run.words.empty() ? "(none)" : run.words.front();
    for (std::size_t i = 1; i < run.words.size(); ++i) name += " " + run.words[i];
    EXPECT_EQ(r.exitCode, run.exitCode) << name;
    EXPECT_EQ(r.out, run.out) << name;
    // Only the case with broken JSON gets here, since every other failing case states its message.
    if (run.err.empty() && run.exitCode == 1) {
      // The prefix and the newline take 8 characters, so more than 10 means that a description of
      // at least 3 stands between them.
      EXPECT_TRUE(r.err.starts_with("error: ") && r.err.ends_with("\n") && r.err.size() > 10) << r.err;
      // The JSON library's own exception label must not reach the user.
      EXPECT_EQ(r.err.find("json.exception"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, run.err) << name;
    }
  }
}

// Missing data is written as null rather than left out, so a caller that reads the output can rely
// on the key being there.
TEST(AgentCLI, WithJsonAResultWithoutDataHasNullData) {
  ActionRegistry r({AgentAction{"plain", "Plain", "P.", Schema::object({}), true, false,
                                [](const Arguments&, const Stop&) {
                                  return ActionResult{"a/b", std::nullopt};
                                }}});
  testing::internal::CaptureStdout();
  // Calls main in this process because standard output is captured here; a child process would
  // need its own pipe.
  int code = AgentCLI::main({"plain", "--json"}, "t", "1", std::nullopt, r);
  // The slash in a/b stays unescaped in the output.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "{\n  \"data\" : null,\n  \"text\" : \"a/b\"\n}\n");
  EXPECT_EQ(code, 0);
}

}  // namespace
