#pragma once
// Paths and lines as they are shown to a person or an agent. A file name may hold any byte but
// "/" and NUL, so a name with a line break could print a line of its own in a listing the user
// approves (a fake "keep" line, a fake group). Shown text therefore carries no character that
// breaks or reorders a line: each is written as a visible escape. Stored records keep the exact
// bytes; only what is displayed goes through here. Thread-safe: the function is pure.

#include <string>
#include <string_view>

namespace zwil {

// `text` with these written as escapes, everything else unchanged:
//   line feed, tab, carriage return      \n \t \r
//   other C0 controls, DEL               \xNN (two lower-case hex digits)
//   bytes that are not UTF-8             \xNN
//   C1 controls, U+2028, U+2029, and the bidirectional embeddings, overrides and isolates
//                                        \uNNNN (four lower-case hex digits)
// A backslash is doubled only where it would otherwise read as the start of one of these (before
// "\", "n", "t", "r", "x", "u" or an escape), so every shown text names one text only, and names
// with ordinary backslashes ("C:\Photos") are shown as they are.
std::string shownText(std::string_view text);

}  // namespace zwil
