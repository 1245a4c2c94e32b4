/*
 * Takes an English reason apart and puts it together again in the interface language.
 * localizedReason sets aside the closing note on similar photos, strips the "Kept: " frame and
 * full stop, has each phrase translated by phraseText, then rebuilds the frame around them.
 * Matching is by exact text, so a change in the engine's wording leaves that part in English.
 */
#include "ZwilBrumoApp/Views/KeepReason.h"

#include <vector>

#include "OstraCore/OstraL.h"

namespace zwil {

namespace {

constexpr std::string_view kSimilarTail =
    "Similar photos are not selected for removal unless you choose them.";
constexpr std::string_view kKept = "Kept: ";
constexpr std::string_view kResolutionStart = "highest resolution (";

// Spaces and tabs only: a line break is part of the text.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Yields at least one phrase, an empty one for empty text. A phrase that itself held a comma and a
// space would be cut in two and match nothing in phraseText.
std::vector<std::string_view> splitPhrases(std::string_view text) {
  std::vector<std::string_view> phrases;
  for (;;) {
    const size_t at = text.find(", ");
    if (at == std::string_view::npos) break;
    phrases.push_back(text.substr(0, at));
    text.remove_prefix(at + 2);
  }
  phrases.push_back(text);
  return phrases;
}

std::string phraseText(std::string_view phrase) {
  if (phrase == "in a folder you chose to keep")
    return ostra::ostraL("in a folder you chose to keep", "nằm trong thư mục bạn chọn giữ");
  if (phrase == "the others look like copies (Downloads / \"copy\" / numbered)")
    return ostra::ostraL("the others look like copies (Downloads / \u201Ccopy\u201D / numbered)",
                         "các bản kia trông như bản sao (Tải về / \u201Ccopy\u201D / đánh số)");
  if (phrase == "oldest \u2014 likely the original")
    return ostra::ostraL("oldest \u2014 likely the original", "cũ nhất \u2014 có lẽ là bản gốc");
  if (phrase == "identical content; kept the one with the shortest path")
    return ostra::ostraL("identical content; kept the one with the shortest path",
                         "nội dung giống hệt; giữ bản có đường dẫn ngắn nhất");
  // The size test keeps the subtraction below from wrapping round. With a 20-character start,
  // "highest resolution (4000x3000)" has 30 characters and gives the 9 from position 20,
  // "4000x3000".
  if (phrase.size() > kResolutionStart.size() && phrase.starts_with(kResolutionStart) &&
      phrase.ends_with(')')) {
    const std::string_view size =
        phrase.substr(kResolutionStart.size(), phrase.size() - kResolutionStart.size() - 1);
    return ostra::ostraL("highest resolution (%@)", "độ phân giải cao nhất (%1$@)", size);
  }
  return std::string(phrase);
}

}  // namespace

std::string localizedReason(std::string_view reason) {
  std::string_view text = reason;
  std::string tail;
  if (text.ends_with(kSimilarTail)) {
    // Drops the blank that stood before the note; the translated note brings its own.
    text = trimBlanks(text.substr(0, text.size() - kSimilarTail.size()));
    tail = " " + ostra::ostraL("Similar photos are not selected for removal unless you choose them.",
                               "Ảnh gần giống chỉ bị bỏ khi bạn tự chọn.");
  }
  // Returns the whole input, not the shortened text, so the note is not lost from an unframed
  // reason.
  if (!text.starts_with(kKept)) return std::string(reason);
  text.remove_prefix(kKept.size());
  // The translated frame ends in its own full stop, and one left here would also spoil the last
  // phrase's match.
  if (text.ends_with('.')) text.remove_suffix(1);
  std::string joined;
  bool first = true;
  for (std::string_view phrase : splitPhrases(text)) {
    if (!first) joined += ", ";
    first = false;
    joined += phraseText(phrase);
  }
  return ostra::ostraL("Kept: %@.", "Giữ: %1$@.", joined) + tail;
}

}  // namespace zwil
