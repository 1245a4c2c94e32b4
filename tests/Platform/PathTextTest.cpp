/*
 * Checks the path helpers on tables of literal paths, none of which is created on disk: splitting
 * into parent and last name, joining, and telling whether one path lies below another.
 */
#include "Platform/PathText.h"

#include <gtest/gtest.h>

// The slashes before the last name go and leading ones stay, so "//a//b" gives "//a" and "b"; a
// bare name has the parent ".".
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

// Byte for byte: two spellings of one name are two folders.
TEST(PathText, Inside) {
  // "/ab" begins with "/a" but is not inside it, and no path is inside itself.
  struct Case {
    const char* path;
    const char* folder;
    bool inside;
  } cases[] = {
      {"/a/b", "/a", true},
      {"/a/b/c", "/a", true},
      {"/a", "/a", false},
      {"/ab", "/a", false},
      {"/a", "/", true},
      {"/", "/", false},
      {"/caf\u00e9/x", "/cafe\u0301", false},
      {"/a/b", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::isInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}
