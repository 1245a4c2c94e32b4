#pragma once
// Our UTF-8 texts as Qt strings. Thread-safe.

#include <string>
#include <string_view>

#include <QString>

namespace zwil {

inline QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A path or name as the window shows it: whole, with each character that would break or reorder
// a line written as a visible escape, by the rule of the tool's texts (a line break as \n, a byte
// that is not UTF-8 as \xNN), so a name with a line break never reads as a shorter path.
QString qsShown(std::string_view path);

// `path` shown so, with a leading home folder written "~" by the one rule the engine's texts
// follow too (platform::homeAsTilde): a folder beside home or a copy of it elsewhere keeps its
// own path. Reads no file while HOME is set.
QString qsShownFromHome(const std::string& path);

// The last piece of `path` (a file's or a folder's own name; "/" for the root) shown so.
QString qsShownName(std::string_view path);

}  // namespace zwil
