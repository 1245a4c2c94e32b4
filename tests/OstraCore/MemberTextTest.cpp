/*
 * Checks that memberText finds a top-level member in raw JSON text and returns its value character
 * for character, keeping spellings such as -0.50e+3.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "OstraCore/MemberText.h"

using ostra::memberText;

TEST(MemberText, TheValueAsWritten) {
  // Nested ids are skipped, the last duplicate wins, and keys match after unescaping but with case
  // respected.
  const struct {
    const char* object;
    std::optional<std::string> id;
  } cases[] = {
      {R"({"id":12345678901234567890123})", "12345678901234567890123"},
      {R"( { "id" : -0.50e+3 } )", "-0.50e+3"},
      {R"({"id":"a,b}\"c"})", R"("a,b}\"c")"},
      {R"({"id":{"k":[1,{"id":2}],"s":"]}"}})", R"({"k":[1,{"id":2}],"s":"]}"})"},
      {R"({"a":{"id":1},"b":["id",2],"id":[3]})", "[3]"},
      {R"({"a":"\"id\":1","id":null})", "null"},
      {R"({"id":1,"id":true})", "true"},
      {R"({"\u0069d":7})", "7"},
      {R"({"i\"d":7})", std::nullopt},
      {R"({"ID":7})", std::nullopt},
      {R"({})", std::nullopt},
      {R"({"method":"ping"})", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<std::string_view> found = memberText(c.object, "id");
    // Copies the view into a string so both sides have the same type.
    EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, c.id) << c.object;
  }
}
