/*
 * Two generated ids must each match the version 4 pattern in full, with variant digit 8, 9, A or
 * B, and must differ.
 */
#include "Platform/Uuid.h"

#include <regex>
#include <string>

#include <gtest/gtest.h>

TEST(Uuid, RandomVersionFourUpperCase) {
  const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  std::string a = platform::uuidString(), b = platform::uuidString();
  EXPECT_TRUE(std::regex_match(a, shape)) << a;
  EXPECT_TRUE(std::regex_match(b, shape)) << b;
  EXPECT_NE(a, b);
}
