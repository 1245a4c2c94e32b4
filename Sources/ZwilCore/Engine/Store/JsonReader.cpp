#include "ZwilCore/Engine/Store/JsonReader.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <vector>

namespace zwil::codec {

namespace {

// strtod in the "C" locale: the process locale may use a decimal comma.
double strtodC(const std::string& text) {
  static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtod_l(text.c_str(), nullptr, c);
}

void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool in(unsigned char v, unsigned char lo, unsigned char hi) { return v >= lo && v <= hi; }

}  // namespace

JsonReader::JsonReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") p_ += 3;  // a byte-order mark is allowed
}

void JsonReader::fail(const char* what) const { throw CodecError(what); }

void JsonReader::ws() {
  while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
}

void JsonReader::finish() {
  ws();
  if (p_ != end_) fail("text after the value");
}

char JsonReader::next() {
  ws();
  return p_ < end_ ? *p_ : '\0';
}

void JsonReader::expect(char c) {
  ws();
  if (p_ >= end_ || *p_ != c) fail("unexpected character");
  ++p_;
}

bool JsonReader::closes(char close) {
  ws();
  if (p_ >= end_) fail("unfinished object or array");
  char c = *p_++;
  if (c == ',') return false;
  if (c == close) return true;
  fail("expected a comma or a closing bracket");
}

bool JsonReader::isNull() {
  if (next() != 'n') return false;
  literal("null");
  return true;
}

void JsonReader::string(std::string& out) {
  out.clear();
  if (next() != '"') fail("expected a string");
  ++p_;
  for (;;) {
    const char* run = p_;
    while (p_ < end_) {
      auto c = static_cast<unsigned char>(*p_);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++p_;
    }
    out.append(run, p_);
    if (p_ >= end_) fail("unfinished string");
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
      fail("control character in a string");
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
  if (p_ >= end_) fail("bad number");
  if (*p_ == '0') {
    ++p_;
  } else if (*p_ >= '1' && *p_ <= '9') {
    digits();
  } else {
    fail("bad number");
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
  fail("expected true or false");
}

void JsonReader::skip() {
  std::vector<char> open;
  for (;;) {
    char c = next();
    bool scalar = true;
    if (c == '{' || c == '[') {
      ++p_;
      char close = c == '{' ? '}' : ']';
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
      if (open.empty()) return;
      ws();
      if (p_ >= end_) fail("unfinished value");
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

void JsonReader::key() {
  if (next() != '"') fail("expected a key");
  string(scratch_);
  expect(':');
}

void JsonReader::literal(std::string_view word) {
  if (static_cast<std::size_t>(end_ - p_) < word.size() ||
      std::string_view(p_, word.size()) != word)
    fail("bad literal");
  p_ += word.size();
}

void JsonReader::digits() {
  while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
}

void JsonReader::requireDigits() {
  if (p_ >= end_ || *p_ < '0' || *p_ > '9') fail("bad number");
  digits();
}

unsigned JsonReader::hex4() {
  if (end_ - p_ < 4) fail("bad escape");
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
  if (p_ >= end_) fail("bad escape");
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
    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') fail("lone surrogate");
    p_ += 2;
    unsigned low = hex4();
    if (low < 0xDC00 || low > 0xDFFF) fail("lone surrogate");
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
    fail("lone surrogate");
  }
  appendUtf8(out, cp);
}

void JsonReader::utf8(std::string& out) {
  auto b = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
  unsigned char c = b(0);
  std::ptrdiff_t left = end_ - p_;
  std::ptrdiff_t n = 0;
  if (in(c, 0xC2, 0xDF)) n = left >= 2 && in(b(1), 0x80, 0xBF) ? 2 : 0;
  else if (c == 0xE0) n = left >= 3 && in(b(1), 0xA0, 0xBF) && in(b(2), 0x80, 0xBF) ? 3 : 0;
  else if (in(c, 0xE1, 0xEC) || in(c, 0xEE, 0xEF))
    n = left >= 3 && in(b(1), 0x80, 0xBF) && in(b(2), 0x80, 0xBF) ? 3 : 0;
  else if (c == 0xED) n = left >= 3 && in(b(1), 0x80, 0x9F) && in(b(2), 0x80, 0xBF) ? 3 : 0;
  else if (c == 0xF0)
    n = left >= 4 && in(b(1), 0x90, 0xBF) && in(b(2), 0x80, 0xBF) && in(b(3), 0x80, 0xBF) ? 4 : 0;
  else if (in(c, 0xF1, 0xF3))
    n = left >= 4 && in(b(1), 0x80, 0xBF) && in(b(2), 0x80, 0xBF) && in(b(3), 0x80, 0xBF) ? 4 : 0;
  else if (c == 0xF4)
    n = left >= 4 && in(b(1), 0x80, 0x8F) && in(b(2), 0x80, 0xBF) && in(b(3), 0x80, 0xBF) ? 4 : 0;
  if (n == 0) fail("text is not UTF-8");
  out.append(p_, static_cast<std::size_t>(n));
  p_ += n;
}

}  // namespace zwil::codec
