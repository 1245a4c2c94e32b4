/*
 * Finds one top-level member in a JSON object's text and returns a view of its value's characters,
 * without converting them. memberText moves a Cursor over key, colon, value and comma in turn, and
 * a nested container is skipped whole, so keys inside it are never compared. The result points
 * into the caller's text and must not outlive it. Little of the grammar is checked on the way, so
 * the text has to be one the JSON reader accepts.
 */
#include "OstraCore/MemberText.h"

#include <cstddef>
#include <string>

#include "OstraCore/JSONValue.h"

namespace ostra {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  std::size_t at() const { return at_; }
  bool done() const { return at_ >= text_.size(); }
  char peek() const { return done() ? '\0' : text_[at_]; }
  void skipSpace() {
    while (!done() && isSpace(text_[at_])) ++at_;
  }
  bool take(char c) {
    skipSpace();
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  // A string from its opening quote to just past its closing one.
  void skipString() {
    // Expects to stand on the opening quote. A backslash takes the next character with it, so an
    // escaped quote does not end the string.
    ++at_;
    while (!done() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
    ++at_;
  }
  // Any value: a string, a container with everything inside it, or a scalar.
  void skipValue() {
    skipSpace();
    if (peek() == '"') return skipString();
    if (peek() == '{' || peek() == '[') {
      // Braces and brackets share one counter, enough for well-formed text: [1,{"a":2}] runs
      // through 1, 2, 1, 0. Strings are skipped whole because a bracket inside one must not count.
      std::size_t depth = 0;
      do {
        const char c = peek();
        if (c == '"') {
          skipString();
          continue;
        }
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') --depth;
        ++at_;
      } while (depth > 0 && !done());
      return;
    }
    while (!done() && !isSpace(peek()) && peek() != ',' && peek() != '}' && peek() != ']') ++at_;
  }
  std::string_view since(std::size_t start) const { return text_.substr(start, at_ - start); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The key a quoted text stands for; escapes ("\u0069d") are read by the JSON reader itself.
std::string keyOf(std::string_view quoted) {
  if (quoted.find('\\') == std::string_view::npos)
    return std::string(quoted.substr(1, quoted.size() - 2));
  try {
    const JSONValue v = JSONValue::parse(quoted);
    if (const std::string* s = v.stringValue()) return *s;
  } catch (const JSONParseError&) {
  }
  return {};
}

}  // namespace

std::optional<std::string_view> memberText(std::string_view objectText, std::string_view key) {
  Cursor c(objectText);
  if (!c.take('{')) return std::nullopt;
  std::optional<std::string_view> found;
  c.skipSpace();
  if (c.peek() == '}') return found;
  do {
    c.skipSpace();
    if (c.peek() != '"') return found;
    const std::size_t keyStart = c.at();
    c.skipString();
    const std::string name = keyOf(c.since(keyStart));
    if (!c.take(':')) return found;
    c.skipSpace();
    const std::size_t valueStart = c.at();
    c.skipValue();
    // The scan goes on after a match so that a later duplicate replaces it: {"id":1,"id":2} gives
    // 2.
    if (name == key) found = c.since(valueStart);
  } while (c.take(','));
  return found;
}

}  // namespace ostra
