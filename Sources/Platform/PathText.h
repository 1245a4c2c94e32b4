#pragma once
// The pieces of a path as text, without asking the file system. Slashes at the end of a path are
// not a piece of their own ("/a/b/" is in "/a" and named "b"). Thread-safe: pure functions.

#include <string>
#include <string_view>

namespace platform {

// The folder holding `path`: "/a/b" -> "/a", "/a" -> "/", "a" -> ".", "/" -> "/".
std::string parentFolder(std::string_view path);

// The last piece of `path`: "/a/b" -> "b", "a" -> "a", "/" -> "/", "" -> "".
std::string lastName(std::string_view path);

// `path` lies inside `folder`, byte for byte: it begins with `folder` and a slash ("/" holds
// every other absolute path). No folder lies inside itself.
bool isInside(std::string_view path, std::string_view folder);

// `name` inside `folder`, with one slash between: ("/", "a") -> "/a", ("/x", "a") -> "/x/a".
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace platform
