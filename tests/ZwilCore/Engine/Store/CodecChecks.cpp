/*
 * Gives the codec tests their shared yes-or-no answers: whether a decode is refused, and whether a
 * text repeats a key within one object. It also holds the table of number spellings that the scan
 * and journal tests both run through their readers. Nothing is kept between calls but that table,
 * built on first use.
 */
#include "CodecChecks.h"

#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/Store/StoreCodec.h"

namespace testing_support {

bool decodes(const std::function<void()>& decode) {
  try {
    decode();
  } catch (const zwil::CodecError&) {
    return false;
  }
  return true;
}

const std::vector<NumberSpelling>& integerSpellings() {
  // `-0` counts as 0, so an unsigned key takes it too. `1e300` is whole but far beyond int64_t, so
  // it names no value.
  static const std::vector<NumberSpelling> spellings = {
      {"2", 2},
      {"2.0", 2},
      {"2e0", 2},
      {"0.2e1", 2},
      {"-0", 0},
      {"-1", -1},
      {"-1.0", -1},
      {"2.5", std::nullopt},
      {"\"2\"", std::nullopt},
      {"1e300", std::nullopt},
  };
  return spellings;
}

bool hasRepeatedKey(const std::string& text) {
  struct Sax : nlohmann::json::json_sax_t {
    std::vector<std::set<std::string>> keys;
    bool repeated = false;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
      // One set per open object: `{"a":{"a":1}}` repeats nothing, `{"a":1,"a":2}` does.
      keys.emplace_back();
      return true;
    }
    bool key(string_t& k) override {
      repeated = repeated || !keys.back().insert(k).second;
      return true;
    }
    bool end_object() override {
      keys.pop_back();
      return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
      // Ends the parse, but a repeat seen before the error still counts.
      return false;
    }
  } sax;
  nlohmann::json::sax_parse(text, &sax, nlohmann::json::input_format_t::json, true);
  return sax.repeated;
}

}  // namespace testing_support
