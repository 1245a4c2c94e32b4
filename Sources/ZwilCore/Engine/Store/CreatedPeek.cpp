#include "ZwilCore/Engine/Store/CreatedPeek.h"

// Reading one top-level date from stored JSON without building the document.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zwil::codec {

namespace {

using json = nlohmann::json;

constexpr std::size_t kLongestCutToken = 8;

// Stops the parse (returns false) as soon as the answer is known: the top-level `key`'s value,
// of the kind wanted.
class Peeker final : public nlohmann::json_sax<json> {
 public:
  enum class State { searching, found, invalid };
  enum class Wanted { number, string };
  Peeker(std::string_view key, Wanted wanted) : key_(key), wantString_(wanted == Wanted::string) {}
  State state = State::searching;
  double value = 0;
  std::string text;
  std::size_t errorAt = 0;

  bool null() override { return scalar(std::nullopt); }
  bool boolean(bool) override { return scalar(std::nullopt); }
  bool number_integer(number_integer_t v) override { return number(static_cast<double>(v)); }
  bool number_unsigned(number_unsigned_t v) override { return number(static_cast<double>(v)); }
  bool number_float(number_float_t v, const string_t&) override { return number(v); }
  bool string(string_t& v) override {
    if (wantString_ && depth_ == 1 && atKey_) text = v;
    return scalar(wantString_ ? std::optional<double>(0) : std::nullopt);
  }
  bool binary(binary_t&) override { return scalar(std::nullopt); }
  bool start_object(std::size_t) override { return open(); }
  bool start_array(std::size_t) override {
    if (depth_ == 0) return stop(State::invalid);  // a record is an object
    return open();
  }
  bool key(string_t& k) override {
    if (depth_ == 1) atKey_ = k == key_;
    return true;
  }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    errorAt = position;
    return false;
  }

 private:
  std::string_view key_;
  bool wantString_;
  int depth_ = 0;
  bool atKey_ = false;

  bool number(double v) { return scalar(wantString_ ? std::nullopt : std::optional<double>(v)); }
  bool stop(State s) {
    state = s;
    return false;
  }
  bool open() {
    if (depth_ == 1 && atKey_) return stop(State::invalid);
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    // The record's object closed without the key.
    if (depth_ == 0) return stop(State::invalid);
    return true;
  }
  bool scalar(std::optional<double> v) {
    if (depth_ == 0) return stop(State::invalid);
    if (depth_ == 1 && atKey_) {
      if (!v) return stop(State::invalid);
      value = *v;
      return stop(State::found);
    }
    return true;
  }
};

CreatedPeek::Outcome peek(Peeker& peeker, std::string_view text, bool wholeText) {
  try {
    json::sax_parse(text, &peeker);
  } catch (const json::exception&) {
    // Only the handler's own answers matter.
  }
  switch (peeker.state) {
    case Peeker::State::found: return CreatedPeek::Outcome::found;
    case Peeker::State::invalid: return CreatedPeek::Outcome::invalid;
    case Peeker::State::searching: break;
  }
  // A parse error: near the end of a prefix it may just be the cut (the lexer reports a token
  // cut short where the input ends; a \uXXXX escape is the longest token part).
  bool atCut = peeker.errorAt + kLongestCutToken >= text.size();
  return !wholeText && atCut ? CreatedPeek::Outcome::incomplete : CreatedPeek::Outcome::invalid;
}

}  // namespace

CreatedPeek peekCreated(std::string_view text, bool wholeText) {
  Peeker peeker("created", Peeker::Wanted::number);
  CreatedPeek out;
  out.outcome = peek(peeker, text, wholeText);
  if (out.outcome == CreatedPeek::Outcome::found) out.created = dateFromMillis(peeker.value);
  return out;
}

IDPeek peekID(std::string_view text, bool wholeText) {
  Peeker peeker("id", Peeker::Wanted::string);
  IDPeek out;
  out.outcome = peek(peeker, text, wholeText);
  if (out.outcome == CreatedPeek::Outcome::found) out.id = std::move(peeker.text);
  return out;
}

}  // namespace zwil::codec
