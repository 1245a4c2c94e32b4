#pragma once
// Cuts a long action text into parts of at most a fixed number of user-perceived characters,
// preferably just after a line break, and ends every part with a marker line telling which
// characters it holds and how to ask for the next part. Stateless and thread-safe.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ostra::TextPaging {

// The part size the actions use.
inline constexpr int64_t maxChars = 50000;

// The part of `text` that starts at character `offset` (below 0 counts as 0) and holds at most
// `limit` characters (at least 1 is used). Offset 0 or less on a text of at most `limit`
// characters returns the text unchanged. Otherwise the part is followed by "\n\n" and
// "[End: characters S–E of N.]" or "[Part: characters S–E of N. To continue, " +
// continueHint(E) + ".]". Throws ActionError when the offset is at or past the end.
std::string page(std::string_view text, int64_t offset, int64_t limit,
                 const std::function<std::string(int64_t)>& continueHint);

}  // namespace ostra::TextPaging
