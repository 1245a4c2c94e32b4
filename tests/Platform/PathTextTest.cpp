#include "Platform/PathText.h"

#include <gtest/gtest.h>

TEST(PathText, ParentAndName) {
  struct Case {
    const char* path;
    const char* parent;
    const char* name;
  } cases[] = {
      {"/a/b", "/a", "b"}, {"/a/b/", "/a", "b"}, {"/a", "/", "a"},       {"a", ".", "a"},
      {"a/b", "a", "b"},   {"/", "/", "/"},      {"//a//b", "//a", "b"}, {"", "/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::parentFolder(c.path), c.parent) << c.path;
    EXPECT_EQ(platform::lastName(c.path), c.name) << c.path;
  }
}

TEST(PathText, Join) {
  EXPECT_EQ(platform::joinPath("/", "a"), "/a");
  EXPECT_EQ(platform::joinPath("/x", "a"), "/x/a");
  EXPECT_EQ(platform::joinPath("/x/", "a/b"), "/x/a/b");
  EXPECT_EQ(platform::joinPath("", "a"), "/a");
}
