/*
 * Checks how the registry finds an action by name, tests its required arguments against the schema
 * and then runs it. Most tests build a small registry from echo actions, whose result hands back
 * the arguments they received, and read failures through errorOf as plain text. Lookup, argument
 * checks, the caller's stop function and property types are each covered with malformed schemas or
 * missing names where these matter.
 */
#include <gtest/gtest.h>

#include "OstraCore/ActionRegistry.h"
#include "OstraCore/Schema.h"

using namespace ostra;

namespace {

// The handler keeps its own copy of the answer, which tells apart two actions of the same name,
// and returns the raw arguments as data, so a test can see what reached the action.
AgentAction echo(std::string name, JSONValue schema, std::string answer) {
  return AgentAction{name,
                     "Echo",
                     "Echoes.",
                     std::move(schema),
                     true,
                     false,
                     [answer](const Arguments& a, const Stop&) {
                       return ActionResult{answer, JSONValue(a.raw)};
                     }};
}

// The arguments must be a JSON object, since objectValue() is dereferenced unchecked. An empty
// result means the run did not throw an ActionError; other exceptions pass through and fail the
// test.
std::string errorOf(const ActionRegistry& r, std::string_view name, const JSONValue& args) {
  try {
    r.run(name, *args.objectValue());
  } catch (const ActionError& e) {
    return e.message();
  }
  return "";
}

TEST(ActionRegistry, LooksUpTheFirstActionOfAName) {
  ActionRegistry r({echo("same", Schema::object({}), "first"), echo("same", Schema::object({}), "second")});
  EXPECT_EQ(r.action("same")->run(Arguments{}, {}).text, "first");
  EXPECT_EQ(r.run("same", {}).text, "first");
  EXPECT_EQ(r.action("Same"), nullptr);
  EXPECT_EQ(errorOf(r, "Same", JSONValue::object()), "Unknown action 'Same'.");
}

TEST(ActionRegistry, ChecksRequiredArgumentsInSchemaOrder) {
  // The required list runs b, a while the properties run a, b, so the expected messages show that
  // the list sets the order. With both missing, b is named.
  JSONValue schema = Schema::object({{"a", Schema::string("A")}, {"b", Schema::string("B")}}, {"b", "a"});
  ActionRegistry r({echo("act", schema, "ran")});
  struct Case {
    JSONValue args;
    const char* error;
  };
  // A null value counts as missing, but an empty string, false, 0 and an empty array count as
  // given.
  const Case cases[] = {
      {JSONValue::object(), "Missing required argument 'b' for 'act'."},
      {JSONValue::object({{"a", "x"}}), "Missing required argument 'b' for 'act'."},
      {JSONValue::object({{"b", nullptr}, {"a", "x"}}), "Missing required argument 'b' for 'act'."},
      {JSONValue::object({{"b", "x"}}), "Missing required argument 'a' for 'act'."},
      {JSONValue::object({{"b", ""}, {"a", false}}), ""},
      {JSONValue::object({{"b", 0}, {"a", JSONValue::array()}, {"extra", 1}}), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(r, "act", c.args), c.error) << c.args.jsonLine();
  // Unknown members reach the action unchanged.
  ActionResult result = r.run("act", *JSONValue::object({{"a", 1}, {"b", 2}, {"x", "y"}}).objectValue());
  EXPECT_EQ(result.data, JSONValue::object({{"a", 1}, {"b", 2}, {"x", "y"}}));
}

TEST(ActionRegistry, RequiredThatIsNotAListRequiresNothing) {
  // Here required is a string instead of a list, so it is ignored and a call without arguments
  // runs.
  JSONValue schema = JSONValue::object({{"type", "object"}, {"required", "a"}});
  ActionRegistry r({echo("act", schema, "ran"),
                    echo("mixed", JSONValue::object({{"required", JSONValue::array({5, "k"})}}), "ran")});
  EXPECT_EQ(r.run("act", {}).text, "ran");
  // The number 5 in the list is skipped, while the string after it is still enforced.
  EXPECT_EQ(errorOf(r, "mixed", JSONValue::object()), "Missing required argument 'k' for 'mixed'.");
}

TEST(ActionRegistry, PassesTheActionsOwnErrorThrough) {
  ActionRegistry r({AgentAction{
      "fail", "Fail", "Fails.", Schema::object({}), false, true,
      [](const Arguments&, const Stop&) -> ActionResult { throw ActionError("Nope."); }}});
  EXPECT_EQ(errorOf(r, "fail", JSONValue::object()), "Nope.");
}

TEST(ActionRegistry, HandsTheCallersStopToTheAction) {
  ActionRegistry r({AgentAction{
      "ask", "Ask", "Says whether it is stopped.", Schema::object({}), true, false,
      [](const Arguments&, const Stop& stop) {
        // The stop function may be empty, so it is tested before it is called. The three answers
        // tell apart no function, one that returns false and one that returns true.
        return ActionResult{!stop ? "none" : stop() ? "stopped" : "going", std::nullopt};
      }}});
  EXPECT_EQ(r.run("ask", {}).text, "none");
  EXPECT_EQ(r.run("ask", {}, [] { return false; }).text, "going");
  EXPECT_EQ(r.run("ask", {}, [] { return true; }).text, "stopped");
}

TEST(ActionRegistry, PropertyType) {
  // The type is given only when it is a string inside a property object. A numeric type, a
  // property that is a bare string, an unknown property and an unknown action all give an empty
  // optional instead of an error.
  ActionRegistry r({echo("act",
                         JSONValue::object({{"properties", JSONValue::object({{"n", Schema::number("N")},
                                                                              {"odd", JSONValue::object({{"type", 5}})},
                                                                              {"bare", "x"}})}}),
                         ""),
                    echo("none", JSONValue::object({{"type", "object"}}), "")});
  EXPECT_EQ(r.propertyType("act", "n"), "number");
  EXPECT_EQ(r.propertyType("act", "odd"), std::nullopt);
  EXPECT_EQ(r.propertyType("act", "bare"), std::nullopt);
  EXPECT_EQ(r.propertyType("act", "missing"), std::nullopt);
  EXPECT_EQ(r.propertyType("none", "n"), std::nullopt);
  EXPECT_EQ(r.propertyType("unknown", "n"), std::nullopt);
}

}  // namespace
