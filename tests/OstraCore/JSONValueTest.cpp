/*
 * Pins down how JSONValue writes, reads, compares and converts JSON. Writing is checked in both
 * forms, jsonLine() on one line and prettyJSON() indented, and several tests parse the written
 * text again to show that nothing was lost. Malformed or too deeply nested text must raise
 * JSONParseError, while an accessor used on the wrong case returns an empty result and does not
 * throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OstraCore/JSONValue.h"

using ostra::JSONParseError;
using ostra::JSONValue;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(JSONValue, WritesNumbers) {
  struct Case {
    double number;
    const char* text;
  };
  // Whole numbers below 1e15 in magnitude are written without a point or exponent. Negative zero
  // loses its sign, and larger values get the shortest digits that read back the same.
  const Case cases[] = {
      {2.0, "2"},
      {2.5, "2.5"},
      {-32700.0, "-32700"},
      {-0.0, "0"},
      {999999999999999.0, "999999999999999"},  // 1e15 - 1: still an integer
      {1e15, "1e+15"},                          // from 1e15 on: written as a double
      {-1e15, "-1e+15"},
      {0.1, "0.1"},
      {1e-7, "1e-07"},
      {123456789012345678.0, "123456789012345680"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JSONValue(c.number).jsonLine(), c.text) << c.number;
    EXPECT_EQ(JSONValue(c.number).prettyJSON(), c.text) << c.number;
    // Whatever the digits, the text reads back to the same double.
    EXPECT_EQ(JSONValue::parse(c.text).doubleValue(), c.number == 0 ? 0.0 : c.number);
  }
}

TEST(JSONValue, NonFiniteNumberMakesTheWholeValueNull) {
  // JSON has no spelling for infinity or NaN, so a single such number, however deep, turns the
  // complete output into null.
  for (double bad : {kInf, -kInf, kNaN}) {
    const JSONValue values[] = {
        JSONValue(bad),
        JSONValue::array({1, bad}),
        JSONValue::object({{"ok", "fine"}, {"deep", JSONValue::array({JSONValue::object({{"x", bad}})})}}),
    };
    for (const auto& v : values) {
      EXPECT_EQ(v.jsonLine(), "null");
      EXPECT_EQ(v.prettyJSON(), "null");
    }
  }
}

TEST(JSONValue, SortsKeysKeepsSlashesAndStaysOnOneLine) {
  JSONValue o = JSONValue::object({{"b", 1}, {"a", "x/y"}, {"c", "line one\nline two\t\"q\" \\"}});
  EXPECT_EQ(o.jsonLine(), R"({"a":"x/y","b":1,"c":"line one\nline two\t\"q\" \\"})");
  // The pretty form indents by two spaces and puts a space on both sides of the colon.
  EXPECT_EQ(o.prettyJSON(),
            "{\n  \"a\" : \"x/y\",\n  \"b\" : 1,\n  \"c\" : \"line one\\nline two\\t\\\"q\\\" \\\\\"\n}");
  JSONValue nested = JSONValue::object({{"z", JSONValue::array({})}, {"y", JSONValue::object()},
                                        {"x", JSONValue::array({true, nullptr})}});
  EXPECT_EQ(nested.jsonLine(), R"({"x":[true,null],"y":{},"z":[]})");
  // Empty arrays and objects stay on one line even in the pretty form.
  EXPECT_EQ(nested.prettyJSON(),
            "{\n  \"x\" : [\n    true,\n    null\n  ],\n  \"y\" : {},\n  \"z\" : []\n}");
  EXPECT_EQ(JSONValue::parse(nested.prettyJSON()), nested);
}

TEST(JSONValue, EscapesControlCharactersAndRepairsInvalidUtf8) {
  // The literal is split before "b" because a hex escape takes every hex digit that follows, so
  // "\x1fb" would be read as one character code.
  EXPECT_EQ(JSONValue(std::string("a\x01\x1f" "b")).jsonLine(), R"("a\u0001\u001fb")");
  EXPECT_EQ(JSONValue("Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t").jsonLine(),
            "\"Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t\"");
  // A stray byte would make the output invalid JSON; it becomes U+FFFD.
  std::string line = JSONValue("name\xFF.jpg").jsonLine();
  EXPECT_EQ(line, "\"name\xEF\xBF\xBD.jpg\"");
  EXPECT_NO_THROW(JSONValue::parse(line));
}

TEST(JSONValue, Parses) {
  EXPECT_EQ(JSONValue::parse("true"), JSONValue(true));
  EXPECT_EQ(JSONValue::parse("1").kind(), JSONValue::Kind::Number);
  EXPECT_EQ(JSONValue::parse("1"), JSONValue(1));
  EXPECT_TRUE(JSONValue::parse(" null ").isNull());
  EXPECT_EQ(JSONValue::parse(R"([1,"a",{"k":[]}])"),
            JSONValue::array({1, "a", JSONValue::object({{"k", JSONValue::array()}})}));
  // This is 2^64 - 1, beyond int64_t. It is kept as a double, which rounds it to 2^64, and the
  // literal on the right rounds the same way.
  EXPECT_EQ(JSONValue::parse("18446744073709551615").doubleValue(), 18446744073709551615.0);
  EXPECT_EQ(JSONValue::parse("-9223372036854775808").intValue(), INT64_MIN);
  // A repeated key is no error; the later value wins, as it does in object literals.
  EXPECT_EQ(*JSONValue::parse(R"({"a":1,"a":2})").member("a"), JSONValue(2));
}

TEST(JSONValue, RejectsMalformedText) {
  // Trailing commas, single quotes, a second value after the first and the word NaN are all
  // refused. So is a stray byte inside a string: the reader rejects invalid UTF-8, although the
  // writer repairs it.
  const char* bad[] = {"{\"a\": 1", "", "tru", "[1,]", "{'a':1}", "1 2", "\"\xFF\"", "NaN",
                       "[1] x"};
  for (const char* text : bad) {
    EXPECT_THROW(JSONValue::parse(text), JSONParseError) << text;
  }
  try {
    // The loop above already requires this text to throw, so only the wording is checked here: it
    // must name the line and must not carry the JSON library's own prefix.
    JSONValue::parse("{\"a\": 1");
  } catch (const JSONParseError& e) {
    EXPECT_EQ(std::string(e.what()).find("[json.exception"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("line 1"), std::string::npos) << e.what();
  }
}

TEST(JSONValue, DeepNestingIsAnErrorNotACrash) {
  // Exactly kMaxDepth nested arrays must still be accepted.
  std::string ok(JSONValue::kMaxDepth, '[');
  ok += std::string(JSONValue::kMaxDepth, ']');
  EXPECT_NO_THROW(JSONValue::parse(ok));
  std::string deep(100000, '[');
  // Depth has to be refused whether or not the brackets are ever closed, so both the open and the
  // balanced text are tried.
  EXPECT_THROW(JSONValue::parse(deep), JSONParseError);
  deep += std::string(100000, ']');
  EXPECT_THROW(JSONValue::parse(deep), JSONParseError);
}

TEST(JSONValue, IntValue) {
  struct Case {
    JSONValue value;
    std::optional<int64_t> expected;
  };
  // Fractions are cut toward zero, so -3.9 gives -3. The range is lopsided: -2^63 fits int64_t,
  // but 2^63 is one more than its maximum and yields nothing.
  const Case cases[] = {
      {3.9, 3},
      {-3.9, -3},
      {1e19, std::nullopt},
      {-9223372036854775808.0, INT64_MIN},
      {9223372036854775808.0, std::nullopt},
      {kInf, std::nullopt},
      {kNaN, std::nullopt},
      {"3", std::nullopt},
      {true, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.intValue(), c.expected) << c.value.jsonLine();
}

TEST(JSONValue, AccessorsYieldNothingForOtherCases) {
  JSONValue s = "1";
  EXPECT_FALSE(s.doubleValue());
  EXPECT_FALSE(s.boolValue());
  EXPECT_FALSE(JSONValue(1).boolValue());
  EXPECT_FALSE(JSONValue(1).stringValue());
  EXPECT_EQ(s.member("a"), nullptr);
  // Arrays are not addressed by member name, not even with a digit as the key.
  EXPECT_EQ(JSONValue::array({1}).member("0"), nullptr);
  JSONValue o = JSONValue::object({{"a", nullptr}});
  // member() tells a key that holds null, which gives a pointer to a null value, from an absent
  // key, which gives nullptr.
  ASSERT_NE(o.member("a"), nullptr);
  EXPECT_TRUE(o.member("a")->isNull());
  EXPECT_EQ(o.member("b"), nullptr);
}

TEST(JSONValue, ObjectLiteralKeepsTheLaterKey) {
  JSONValue o = JSONValue::object({{"k", 1}, {"k", "two"}});
  EXPECT_EQ(o.objectValue()->size(), 1u);
  EXPECT_EQ(*o.member("k"), JSONValue("two"));
}

TEST(JSONValue, Equality) {
  EXPECT_EQ(JSONValue(1), JSONValue(1.0));
  EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
  // Follows the floating-point rule, so a value holding NaN is unequal even to an identical one.
  EXPECT_NE(JSONValue(kNaN), JSONValue(kNaN));
  EXPECT_NE(JSONValue(1), JSONValue("1"));
  EXPECT_NE(JSONValue(1), JSONValue(true));
  EXPECT_NE(JSONValue(), JSONValue(false));
  EXPECT_EQ(JSONValue(), JSONValue(nullptr));
  EXPECT_EQ(JSONValue("Caf\xC3\xA9"), JSONValue("Cafe\xCC\x81"));  // composed == decomposed
  // Canonically equivalent spellings also match as object keys, not only as string values.
  EXPECT_EQ(JSONValue::object({{"Caf\xC3\xA9", 1}}), JSONValue::object({{"Cafe\xCC\x81", 1}}));
  EXPECT_NE(JSONValue::array({1, 2}), JSONValue::array({2, 1}));
  EXPECT_NE(JSONValue::array({1}), JSONValue::array({1, 1}));
  // Member order plays no part in comparing objects, whereas element order does for arrays.
  EXPECT_EQ(JSONValue::object({{"a", 1}, {"b", 2}}), JSONValue::object({{"b", 2}, {"a", 1}}));
  EXPECT_NE(JSONValue::object({{"a", 1}}), JSONValue::object({{"a", 1}, {"b", 2}}));
  EXPECT_NE(JSONValue::object({{"a", 1}}), JSONValue::object({{"a", 2}}));
}

}  // namespace
