// Sample actions over the agent kit, shared by the sample tool and the fuzz target.
#include "SampleActions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "OstraCore/AgentCLI.h"
#include "OstraCore/Schema.h"

namespace ostra {

namespace {

// An unset variable gives a default JSONValue, while one set to nothing gives an empty string, so
// the answer keeps the two apart.
JSONValue env(const char* name) {
  const char* v = std::getenv(name);
  return v ? JSONValue(v) : JSONValue();
}

}  // namespace

// Gathers the actions in a vector and moves it into the registry. Only `environment` uses `argv`;
// its handler captures a copy, so the list outlives this call.
ActionRegistry sampleRegistry(std::vector<std::string> argv) {
  std::vector<AgentAction> actions;
  actions.push_back(AgentAction{
      "echo", "Echo", "Repeats a text.",
      Schema::object({{"text", Schema::string("Text to repeat.")},
                      {"times", Schema::integer("How many times (default 1).")}},
                     {"text"}),
      true, false, [](const Arguments& a, const Stop&) {
        std::string text = a.string("text");
        double times = a.numberIfPresent("times").value_or(1);
        // Written as a negated range so that NaN, which fails both comparisons, is refused too. It
        // also keeps the later cast to int in range.
        if (!(times >= 1 && times <= 100)) throw ActionError("'times' must be between 1 and 100.");
        std::string out;
        // A fraction is cut off: text "ab" with times 2.7 gives "ab ab". The space goes before
        // each repeat but the first, so none trails.
        for (int i = 0; i < static_cast<int>(times); ++i) out += (i ? " " : "") + text;
        // Truncated like the loop bound, so the data reports the count really used: 2 for 2.7.
        return ActionResult{out, JSONValue::object({{"text", out}, {"times", std::trunc(times)}})};
      }});
  // The lambda names its return type because its body only throws; without that the type would be
  // deduced as void.
  actions.push_back(AgentAction{"fail", "Fail", "Always fails.", Schema::object({}), false, true,
                                [](const Arguments&, const Stop&) -> ActionResult {
                                  throw ActionError("The sample action failed.");
                                }});
  actions.push_back(AgentAction{"listing", "Listing", "Answers with an array as data.",
                                Schema::object({}), true, false, [](const Arguments&, const Stop&) {
                                  return ActionResult{"three items", JSONValue::array({1, 2, 3})};
                                }});
  actions.push_back(AgentAction{
      "options", "Options", "Answers with the arguments it received.",
      Schema::object(
          {{"flag", Schema::boolean("A switch.")},
           {"size", Schema::number("A number.")},
           {"count", Schema::integer("A whole number.")},
           {"name", Schema::string("A text.")},
           {"folders", JSONValue::object({{"type", "array"},
                                          {"items", JSONValue::object({{"type", "string"}})},
                                          {"description", "Folders."}})},
           {"filter", JSONValue::object({{"type", "object"}, {"description", "A filter."}})},
           {"min_size_mb", Schema::number("Smallest size.")}}),
      true, false, [](const Arguments& a, const Stop&) {
        // Passes the raw arguments back unfiltered, so a caller can compare the value and type of
        // each option with what it sent.
        return ActionResult{"received", JSONValue(a.raw)};
      }});
  actions.push_back(AgentAction{
      "environment", "Environment", "Tells the locale it runs in.", Schema::object({}), true, false,
      [argv](const Arguments&, const Stop&) {
        // Built afresh in each call because it is moved into the answer; the captured `argv` stays
        // whole for the next call.
        JSONValue::Array words(argv.begin(), argv.end());
        JSONValue::Array languages;
        for (const auto& l : ostraUserLanguages()) languages.emplace_back(l);
        return ActionResult{
            "environment",
            JSONValue::object({{"argv", std::move(words)},
                               {"userLocale", ostraUserLocale()},
                               {"userLanguages", std::move(languages)},
                               {"OSTRA_USER_LOCALE", env("OSTRA_USER_LOCALE")},
                               {"OSTRA_USER_LANGS", env("OSTRA_USER_LANGS")},
                               {"LANGUAGE", env("LANGUAGE")},
                               {"LC_ALL", env("LC_ALL")}})};
      }});
  actions.push_back(AgentAction{"noisy", "Noisy", "Prints to standard output while it runs.",
                                Schema::object({}), true, false, [](const Arguments&, const Stop&) {
                                  // Writes through both C stdio and the C++ stream. Each is
                                  // flushed at once, so the stray bytes leave while the action is
                                  // still running and not at exit.
                                  std::printf("stray output\n");
                                  std::fflush(stdout);
                                  std::cout << "more stray output" << std::endl;
                                  // Gives text without data, unlike the other actions that return
                                  // a result.
                                  return ActionResult{"quiet answer", std::nullopt};
                                }});
  return ActionRegistry(std::move(actions));
}


}  // namespace ostra
