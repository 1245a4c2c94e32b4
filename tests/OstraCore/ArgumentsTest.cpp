/*
 * Checks how the typed getters of Arguments read one JSON member, and which JSON text the Schema
 * builders write. Each getter test wraps a literal member list with args() and compares the value
 * returned; where a getter should refuse, errorOf() turns the thrown ActionError into text to
 * compare. The strict getters throw, the optional ones give nullopt, and the IfPresent ones
 * separate "not given" from "given with the wrong type".
 */
#include <gtest/gtest.h>

#include <cmath>

#include "OstraCore/AgentAction.h"
#include "OstraCore/Arguments.h"
#include "OstraCore/Schema.h"

using ostra::ActionError;
using ostra::Arguments;
using ostra::JSONValue;

namespace {

Arguments args(std::initializer_list<JSONValue::Member> members) {
  // The dereference needs no check, because JSONValue::object() yields the object case, even for
  // an empty member list.
  return Arguments{*JSONValue::object(members).objectValue()};
}

// Runs `f` and returns the ActionError message it throws ("" when it does not throw).
template <typename F>
std::string errorOf(F&& f) {
  // Only ActionError is turned into text. Another exception type leaves this helper and fails the
  // running test.
  try {
    f();
  } catch (const ActionError& e) {
    return e.message();
  }
  return "";
}

TEST(Arguments, NumberGetters) {
  struct Case {
    const char* name;
    JSONValue value;  // null pointer member means absent
    bool absent;
    std::optional<double> ifPresent;   // numberIfPresent
    const char* ifPresentError;        // its message, "" when none
    std::optional<double> optional;    // optionalNumber (and number when set)
  };
  // A single comma is read as the decimal separator, so " 12,5\t" gives 12.5, while "1,234.5"
  // holds both a comma and a point and is refused. Tabs, spaces and Unicode spaces are trimmed,
  // but a line feed is not.
  const Case cases[] = {
      {"number", 4.5, false, 4.5, "", 4.5},
      {"comma between spaces", " 12,5\t", false, 12.5, "", 12.5},
      {"thousands separator", "1,234.5", false, std::nullopt, "'k' must be a number.", std::nullopt},
      {"no-break spaces", "\xC2\xA0" "7\xE3\x80\x80", false, 7.0, "", 7.0},
      {"line break is not trimmed", "7\n", false, std::nullopt, "'k' must be a number.", std::nullopt},
      {"hexadecimal", "0x10", false, 16.0, "", 16.0},
      {"exponent and sign", "+1e3", false, 1000.0, "", 1000.0},
      {"letters", "abc", false, std::nullopt, "'k' must be a number.", std::nullopt},
      {"empty", "", false, std::nullopt, "'k' must be a number.", std::nullopt},
      {"null", nullptr, false, std::nullopt, "", std::nullopt},
      {"absent", nullptr, true, std::nullopt, "", std::nullopt},
      {"bool", true, false, std::nullopt, "'k' must be a number.", std::nullopt},
      {"array", JSONValue::array({1}), false, std::nullopt, "'k' must be a number.", std::nullopt},
      {"object", JSONValue::object(), false, std::nullopt, "'k' must be a number.", std::nullopt},
  };
  for (const auto& c : cases) {
    Arguments a = c.absent ? Arguments{} : args({{"k", c.value}});
    std::optional<double> got;
    EXPECT_EQ(errorOf([&] { got = a.numberIfPresent("k"); }), c.ifPresentError) << c.name;
    // After a throw `got` was not assigned, so the value is compared only where no error is
    // expected.
    if (!*c.ifPresentError) {
      EXPECT_EQ(got, c.ifPresent) << c.name;
    }
    // For a value of the wrong type optionalNumber gives nullopt where numberIfPresent throws, and
    // number() reports it with the same message as an absent key.
    EXPECT_EQ(a.optionalNumber("k"), c.optional) << c.name;
    if (c.optional) {
      EXPECT_EQ(a.number("k"), *c.optional) << c.name;
    } else {
      EXPECT_EQ(errorOf([&] { a.number("k"); }), "Missing required number argument 'k'.") << c.name;
    }
  }
  // These two stay out of the table because NaN is unequal to itself, so EXPECT_EQ would fail on
  // it.
  EXPECT_TRUE(std::isinf(*args({{"k", "inf"}}).numberIfPresent("k")));
  EXPECT_TRUE(std::isnan(*args({{"k", "nan"}}).numberIfPresent("k")));
}

TEST(Arguments, Bool) {
  struct Case {
    JSONValue value;
    bool expected;  // with default false
  };
  const Case cases[] = {
      {true, true},   {false, false}, {"Y", true},    {"yes", true},  {"TRUE", true},
      {"1", true},    {"no", false},  {"on", false},  {"", false},    {0.0, false},
      {-0.0, false},  {2, true},      {-1, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(args({{"k", c.value}}).boolean("k", false), c.expected) << c.value.jsonLine();
  // Null, arrays and objects do not count as a boolean, whatever they hold, so the caller's
  // default of true comes back.
  for (JSONValue v : {JSONValue(), JSONValue::array({true}), JSONValue::object()})
    EXPECT_TRUE(args({{"k", v}}).boolean("k", true)) << v.jsonLine();
  EXPECT_TRUE(Arguments{}.boolean("k", true));
}

TEST(Arguments, Strings) {
  Arguments a = args({{"s", "text"}, {"n", 5}, {"z", nullptr}});
  EXPECT_EQ(a.string("s"), "text");
  EXPECT_EQ(a.optionalString("s"), "text");
  // The number 5 is not converted to text: string() reports it as missing, just like null and an
  // absent key.
  for (const char* key : {"n", "z", "absent"}) {
    EXPECT_EQ(errorOf([&] { a.string(key); }),
              std::string("Missing required string argument '") + key + "'.");
    EXPECT_EQ(a.optionalString(key), std::nullopt);
  }
  // Given but not a text: an error, never "not given".
  EXPECT_EQ(a.stringIfPresent("s"), "text");
  // An explicit null counts as not given, so it yields nullopt and no error.
  for (const char* key : {"z", "absent"}) EXPECT_EQ(a.stringIfPresent(key), std::nullopt);
  for (JSONValue v : {JSONValue(5), JSONValue(false), JSONValue::array({"x"}), JSONValue::object()})
    EXPECT_EQ(errorOf([&] {
                args({{"id", v}}).stringIfPresent("id");
              }),
              "'id' must be a string.")
        << v.jsonLine();
}

TEST(Arguments, StringList) {
  using List = std::vector<std::string>;
  // Elements that are not strings, and empty strings, are dropped without an error: of "a", 5, ""
  // and "b" only "a" and "b" remain.
  EXPECT_EQ(args({{"k", JSONValue::array({"a", 5, "", "b"})}}).stringList("k"), (List{"a", "b"}));
  EXPECT_EQ(args({{"k", ""}}).stringList("k"), List{});
  // A bare string becomes a list of one. It is not trimmed, so two spaces survive as an element.
  EXPECT_EQ(args({{"k", "  "}}).stringList("k"), List{"  "});
  EXPECT_EQ(args({{"k", 3}}).stringList("k"), List{});
  EXPECT_EQ(Arguments{}.stringList("k"), List{});
}

TEST(Schema, Builders) {
  namespace Schema = ostra::Schema;
  // Keys come out sorted, and "required" is left out when no required names are passed.
  EXPECT_EQ(Schema::object({{"a", Schema::number("A")}}).jsonLine(),
            R"({"properties":{"a":{"description":"A","type":"number"}},"type":"object"})");
  // Sorting applies to object keys only; the required names keep the order given, "b" before "a".
  EXPECT_EQ(Schema::object({}, {"b", "a"}).jsonLine(),
            R"({"properties":{},"required":["b","a"],"type":"object"})");
  EXPECT_EQ(Schema::string("S").jsonLine(), R"({"description":"S","type":"string"})");
  // An empty list of choices still writes "enum", unlike the call above that passes no list.
  EXPECT_EQ(Schema::string("S", std::vector<std::string>{}).jsonLine(),
            R"({"description":"S","enum":[],"type":"string"})");
  EXPECT_EQ(Schema::string("S", std::vector<std::string>{"x", "y"}).jsonLine(),
            R"({"description":"S","enum":["x","y"],"type":"string"})");
  EXPECT_EQ(Schema::integer("I").jsonLine(), R"({"description":"I","type":"integer"})");
  EXPECT_EQ(Schema::boolean("B").jsonLine(), R"({"description":"B","type":"boolean"})");
}

}  // namespace
