/*
 * Cuts one part out of a text, counting in grapheme clusters rather than bytes, and appends a line
 * that states the range. Each call computes the boundaries of the whole text anew, and the end it
 * reports is the offset for the next call.
 */
#include "OstraCore/TextPaging.h"

#include <algorithm>
#include <vector>

#include "OstraCore/AgentAction.h"
#include "Platform/Unicode.h"

namespace ostra::TextPaging {

std::string page(std::string_view text, int64_t offset, int64_t limit,
                 const std::function<std::string(int64_t)>& continueHint) {
  limit = std::max<int64_t>(limit, 1);
  const std::vector<std::size_t> bounds = platform::graphemeBoundaries(text);
  // The list holds the start of each character and the end of the text, so N characters have N + 1
  // entries.
  const auto count = static_cast<int64_t>(bounds.size() - 1);
  const int64_t start = std::max<int64_t>(offset, 0);
  if (offset <= 0 && count <= limit) return std::string(text);
  if (start >= count) {
    throw ActionError("offset " + std::to_string(start) + " is past the end \u2014 the text has " +
                      std::to_string(count) + " characters.");
  }
  auto character = [&](int64_t i) {
    auto from = bounds[static_cast<std::size_t>(i)];
    return text.substr(from, bounds[static_cast<std::size_t>(i) + 1] - from);
  };

  // Taking the minimum before adding keeps a huge limit from overflowing.
  int64_t end = start + std::min(limit, count - start);
  if (end < count) {
    // A line feed on its own; a CR LF pair is one character and does not count.
    for (int64_t i = end - 1; i >= start; --i) {
      if (character(i) == "\n") {
        // Only the last line feed is considered, and only past half the limit, so parts do not get
        // very short. With start 0 and limit 100, one at 51 ends the part at 52, while one at 50
        // leaves the end at 100.
        if (i - start > limit / 2) end = i + 1;
        break;
      }
    }
  }
  std::string out(text.substr(bounds[static_cast<std::size_t>(start)],
                              bounds[static_cast<std::size_t>(end)] - bounds[static_cast<std::size_t>(start)]));
  out += "\n\n";
  std::string range = std::to_string(start) + "\u2013" + std::to_string(end) + " of " +
                      std::to_string(count);
  if (end >= count)
    out += "[End: characters " + range + ".]";
  else
    out += "[Part: characters " + range + ". To continue, " + continueHint(end) + ".]";
  return out;
}

}  // namespace ostra::TextPaging
