#pragma once
// A strict pull reader of JSON text (internal to the store codec): the grammar of RFC 8259 as
// nlohmann's strict parser takes it (a leading byte-order mark allowed, well-formed UTF-8 only,
// no lone surrogates, numbers that overflow a double refused), read straight into the caller's
// records. Failures throw CodecError. Not thread-safe; one per text, which must outlive it.

#include <cstdint>
#include <string>
#include <string_view>

#include "ZwilCore/Engine/Store/CodecError.h"

namespace zwil::codec {

struct JsonNumber {
  // As the document parser sorts them: non-negative integers are unsigned, negative ones signed,
  // and integers that fit neither are read as doubles.
  enum class Kind { integer, unsigned_, floating } kind = Kind::integer;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text);

  // A failure of the text where the reader stands (a value of the wrong type, say).
  [[noreturn]] void fail(const char* what) const;
  // Whether the last failure came from the text ending before its value did: a text cut off
  // anywhere fails so, and a text damaged before its end never does.
  bool ended() const { return ended_; }

  // Only white space may follow the value read.
  void finish();
  // The first character of the next value, after white space; 0 at the end.
  char next();
  // Reads a null when one comes next.
  bool isNull();

  // Calls member(key) for each member; member must read exactly one value.
  template <typename F>
  void object(F&& member) {
    if (next() != '{') failHere("expected an object");
    ++p_;
    if (next() == '}') {
      ++p_;
      return;
    }
    std::string key;
    for (;;) {
      if (next() != '"') failHere("expected a key");
      string(key);
      expect(':');
      member(key);
      if (closes('}')) return;
    }
  }

  // Calls element() for each element; element must read exactly one value.
  template <typename F>
  void array(F&& element) {
    if (next() != '[') failHere("expected an array");
    ++p_;
    if (next() == ']') {
      ++p_;
      return;
    }
    for (;;) {
      element();
      if (closes(']')) return;
    }
  }

  void string(std::string& out);
  std::string string();
  JsonNumber number();
  bool boolean();
  // Reads and checks any value without keeping it. Iterative: nesting depth costs no stack.
  void skip();

 private:
  const char* p_;
  const char* end_;
  std::string scratch_;
  bool ended_ = false;

  // A syntax failure at the reader's place: `ended` when the text ran out there.
  [[noreturn]] void failEnded(const char* what, bool ended);
  [[noreturn]] void failHere(const char* what) { failEnded(what, p_ >= end_); }

  void ws();
  void expect(char c);
  // After a member or element: true at `close`, false at a comma.
  bool closes(char close);
  void key();
  void literal(std::string_view word);
  void digits();
  void requireDigits();
  unsigned hex4();
  void escape(std::string& out);
  void utf8(std::string& out);
};

}  // namespace zwil::codec
