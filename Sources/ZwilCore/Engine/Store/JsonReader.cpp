/*
 * Reads JSON text in one forward pass: the caller asks for the value it expects, and each read
 * checks the syntax while moving a shared cursor, p_, towards end_. A read leaves the cursor right
 * after its value, which is where object(), array() and skip() look for the comma or closing
 * bracket. Failures that may come from the text running out go through failEnded(), which records
 * that before throwing, so a catcher can ask ended() whether the text was cut or damaged.
 */
#include "ZwilCore/Engine/Store/JsonReader.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "Platform/CLocale.h"
#include "Platform/Unicode.h"

namespace zwil::codec {

namespace {

// strtod in the "C" locale: the process locale may use a decimal comma.
double strtodC(const std::string& text) {
  return strtod_l(text.c_str(), nullptr, platform::cLocale());
}

// Whether `rest` is the start of a multi-byte UTF-8 sequence that the text's end cut short.
bool cutUtf8(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  // A byte that cannot lead a sequence has length 0 and so counts as damage. E2 82 at the end
  // needs three bytes and has two, so it counts as cut.
  if (rest.size() >= length) return false;
  return std::all_of(rest.begin() + 1, rest.end(),
                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
}

}  // namespace

JsonReader::JsonReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") p_ += 3;  // a byte-order mark is allowed
}

// Leaves ended_ as it was: what fails here is wrong however the text goes on.
void JsonReader::fail(const char* what) const { throw CodecError(what); }

void JsonReader::failEnded(const char* what, bool ended) {
  ended_ = ended;
  throw CodecError(what);
}

void JsonReader::ws() {
  while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
}

void JsonReader::finish() {
  ws();
  if (p_ != end_) fail("text after the value");
}

// Peeks without consuming. A zero byte in the text looks like the end here; failHere() tells them
// apart by the cursor.
char JsonReader::next() {
  ws();
  return p_ < end_ ? *p_ : '\0';
}

void JsonReader::expect(char c) {
  ws();
  if (p_ >= end_ || *p_ != c) failHere("unexpected character");
  ++p_;
}

// Consumes the comma or bracket. After a comma another member or element must follow, so the
// trailing comma in {"a":1,} fails when object() next asks for a key.
bool JsonReader::closes(char close) {
  ws();
  if (p_ >= end_) failHere("unfinished object or array");
  char c = *p_++;
  if (c == ',') return false;
  if (c == close) return true;
  fail("expected a comma or a closing bracket");
}

// On false only white space was consumed, so the caller can go on to read the value. An n that
// does not begin null throws.
bool JsonReader::isNull() {
  if (next() != 'n') return false;
  literal("null");
  return true;
}

void JsonReader::string(std::string& out) {
  out.clear();
  if (next() != '"') failHere("expected a string");
  ++p_;
  for (;;) {
    const char* run = p_;
    // Plain ASCII is copied as one run; the loop stops only at bytes that need a decision: quote,
    // backslash, control characters and the start of a multi-byte sequence.
    while (p_ < end_) {
      auto c = static_cast<unsigned char>(*p_);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++p_;
    }
    out.append(run, p_);
    if (p_ >= end_) failHere("unfinished string");
    auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      ++p_;
      return;
    }
    if (c == '\\') {
      escape(out);
    } else if (c >= 0x80) {
      utf8(out);
    } else {
      failHere("control character in a string");
    }
  }
}

std::string JsonReader::string() {
  std::string s;
  string(s);
  return s;
}

JsonNumber JsonReader::number() {
  ws();
  const char* start = p_;
  if (p_ < end_ && *p_ == '-') ++p_;
  if (p_ >= end_) failHere("bad number");
  // Nothing may follow a leading zero: for 012 this reads 0 and leaves the 1, which the caller's
  // check for a comma, bracket or end refuses.
  if (*p_ == '0') {
    ++p_;
  } else if (*p_ >= '1' && *p_ <= '9') {
    digits();
  } else {
    failHere("bad number");
  }
  bool floating = false;
  if (p_ < end_ && *p_ == '.') {
    floating = true;
    ++p_;
    requireDigits();
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    floating = true;
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    requireDigits();
  }
  JsonNumber n;
  // 18446744073709551615 still fits n.u; one more is out of range and falls through to the double
  // below.
  if (!floating) {
    // Integers that do not fit are read as doubles, as the document parser does.
    if (*start == '-') {
      auto r = std::from_chars(start, p_, n.i);
      if (r.ec == std::errc()) return n;
    } else {
      auto r = std::from_chars(start, p_, n.u);
      if (r.ec == std::errc()) {
        n.kind = JsonNumber::Kind::unsigned_;
        return n;
      }
    }
  }
  n.kind = JsonNumber::Kind::floating;
  auto r = std::from_chars(start, p_, n.d);
  // from_chars reports overflow and underflow alike and stores no value. strtod separates them:
  // 1e-400 becomes zero or nearly so and is accepted, 1e400 becomes infinite and is refused below.
  if (r.ec == std::errc::result_out_of_range) n.d = strtodC(std::string(start, p_));
  else if (r.ec != std::errc()) fail("bad number");
  if (!std::isfinite(n.d)) fail("number overflow");
  return n;
}

bool JsonReader::boolean() {
  char c = next();
  if (c == 't') {
    literal("true");
    return true;
  }
  if (c == 'f') {
    literal("false");
    return false;
  }
  failHere("expected true or false");
}

void JsonReader::skip() {
  // The brackets still open, innermost last. For {"a":[1,2]} it grows to {[ before the 1 is read,
  // and is empty again after the final brace.
  std::vector<char> open;
  for (;;) {
    char c = next();
    bool scalar = true;
    if (c == '{' || c == '[') {
      ++p_;
      char close = c == '{' ? '}' : ']';
      // An empty object or array is complete at once, so it is handled like a scalar and never
      // pushed.
      if (next() == close) {
        ++p_;
      } else {
        open.push_back(c);
        if (c == '{') key();
        scalar = false;
      }
    } else if (c == '"') {
      string(scratch_);
    } else if (c == 't' || c == 'f') {
      boolean();
    } else if (c == 'n') {
      literal("null");
    } else {
      number();
    }
    if (!scalar) continue;
    // After a value: close what ends here, stop at a comma to read the next value.
    for (;;) {
      // Checked before another character is taken: the comma or bracket after the skipped value
      // belongs to the caller's closes().
      if (open.empty()) return;
      ws();
      if (p_ >= end_) failHere("unfinished value");
      char d = *p_++;
      if (d == ',') {
        if (open.back() == '{') key();
        break;
      }
      if ((open.back() == '{' && d == '}') || (open.back() == '[' && d == ']')) {
        open.pop_back();
        continue;
      }
      fail("expected , or a closing bracket");
    }
  }
}

// Overwrites scratch_; the key is checked but not handed back.
void JsonReader::key() {
  if (next() != '"') failHere("expected a key");
  string(scratch_);
  expect(':');
}

void JsonReader::literal(std::string_view word) {
  const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
  // A remainder such as "tru" is a cut literal, while "trx" is damage even at the very end.
  if (!rest.starts_with(word))
    failEnded("bad literal", rest.size() < word.size() && word.starts_with(rest));
  p_ += word.size();
}

void JsonReader::digits() {
  while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
}

void JsonReader::requireDigits() {
  if (p_ >= end_ || *p_ < '0' || *p_ > '9') failHere("bad number");
  digits();
}

unsigned JsonReader::hex4() {
  // Fewer than four characters count as cut only if all of them are hex digits; a quote among them
  // means the escape itself is wrong.
  if (end_ - p_ < 4)
    failEnded("bad escape", std::all_of(p_, end_, [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
              }));
  unsigned v = 0;
  for (int i = 0; i < 4; ++i) {
    char c = *p_++;
    v <<= 4;
    if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
    else fail("bad escape");
  }
  return v;
}

void JsonReader::escape(std::string& out) {
  ++p_;  // the backslash
  if (p_ >= end_) failHere("bad escape");
  char c = *p_++;
  switch (c) {
    case '"': out += '"'; return;
    case '\\': out += '\\'; return;
    case '/': out += '/'; return;
    case 'b': out += '\b'; return;
    case 'f': out += '\f'; return;
    case 'n': out += '\n'; return;
    case 'r': out += '\r'; return;
    case 't': out += '\t'; return;
    case 'u': break;
    default: fail("bad escape");
  }
  unsigned cp = hex4();
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
    // Nothing left, or a lone backslash, could still have become the second half, so those two
    // count as cut.
    if (!rest.starts_with("\\u"))
      failEnded("lone surrogate", std::string_view("\\u").starts_with(rest));
    p_ += 2;
    unsigned low = hex4();
    if (low < 0xDC00 || low > 0xDFFF) fail("lone surrogate");
    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
    fail("lone surrogate");
  }
  platform::appendUtf8(out, cp);
}

void JsonReader::utf8(std::string& out) {
  const std::size_t n =
      platform::utf8SequenceLength(std::string_view(p_, static_cast<std::size_t>(end_ - p_)));
  // Zero means no well-formed sequence starts here; cutUtf8() then decides whether more text could
  // have completed it.
  if (n == 0)
    failEnded("text is not UTF-8",
              cutUtf8(std::string_view(p_, static_cast<std::size_t>(end_ - p_))));
  out.append(p_, n);
  p_ += n;
}

}  // namespace zwil::codec
