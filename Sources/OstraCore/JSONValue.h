#pragma once
// The agent kit's JSON document: boolean, number (always a double), string, array, object, null.
// A plain value (copied on assignment, safe to hand between threads). Written with sorted keys
// and unescaped slashes, pretty or as one line; read from text with `parse`.
//
// Literals:
//   JSONValue n = 3;                 // number 3.0
//   JSONValue s = "text";            // string
//   JSONValue a = JSONValue::array({1, "two", nullptr});
//   JSONValue o = JSONValue::object({{"type", "object"}, {"required", JSONValue::array({})}});
// In `object`, a key given twice keeps the later value.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ostra {

// Text that is not JSON. `what()` is the reader's description (position and reason).
class JSONParseError : public std::runtime_error {
 public:
  explicit JSONParseError(const std::string& message) : std::runtime_error(message) {}
};

class JSONValue {
 public:
  using Array = std::vector<JSONValue>;
  using Object = std::map<std::string, JSONValue, std::less<>>;
  using Member = std::pair<std::string, JSONValue>;

  // Cases in declaration order.
  enum class Kind { Bool, Number, String, Array, Object, Null };

  JSONValue() : value_(nullptr) {}
  // Out of line: inlined variant copies and destructors trip GCC 12's maybe-uninitialized
  // warning in every caller.
  JSONValue(const JSONValue&);
  JSONValue(JSONValue&&) noexcept;
  JSONValue& operator=(const JSONValue&);
  JSONValue& operator=(JSONValue&&) noexcept;
  ~JSONValue();
  JSONValue(std::nullptr_t) : value_(nullptr) {}
  JSONValue(bool b) : value_(b) {}
  JSONValue(double d) : value_(d) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  JSONValue(T n) : value_(static_cast<double>(n)) {}
  JSONValue(const char* s) : value_(std::string(s)) {}
  JSONValue(std::string s) : value_(std::move(s)) {}
  JSONValue(std::string_view s) : value_(std::string(s)) {}
  JSONValue(Array a) : value_(std::move(a)) {}
  JSONValue(Object o) : value_(std::move(o)) {}

  static JSONValue array(std::initializer_list<JSONValue> items = {});
  // Members in order; a later member under the same key replaces the earlier one.
  static JSONValue object(std::initializer_list<Member> members = {});

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool isNull() const { return kind() == Kind::Null; }

  // Each yields nothing (a null pointer or an empty optional) for a value of another case.
  const std::string* stringValue() const { return std::get_if<std::string>(&value_); }
  const Array* arrayValue() const { return std::get_if<Array>(&value_); }
  Array* arrayValue() { return std::get_if<Array>(&value_); }
  const Object* objectValue() const { return std::get_if<Object>(&value_); }
  Object* objectValue() { return std::get_if<Object>(&value_); }
  std::optional<double> doubleValue() const;
  // The number truncated toward zero; nothing when not finite or outside [-2^63, 2^63).
  std::optional<int64_t> intValue() const;
  // Only a boolean; numbers and strings are never converted.
  std::optional<bool> boolValue() const;

  // The member under `key` when this is an object that has it; else null pointer.
  const JSONValue* member(std::string_view key) const;

  // Sorted keys, slashes not escaped, indented over several lines. "null" when the value holds
  // a number that is not finite anywhere inside it.
  std::string prettyJSON() const;
  // Sorted keys, slashes not escaped, one line. "null" on the same failure.
  std::string jsonLine() const;

  // Any JSON value, a lone scalar too. Throws JSONParseError on malformed text or nesting
  // deeper than kMaxDepth; never returns a partial value.
  static JSONValue parse(std::string_view text);
  // Only an object or array at the top, as a file of settings holds: a lone scalar throws
  // JSONParseError too.
  static JSONValue parseObjectOrArray(std::string_view text);
  static constexpr int kMaxDepth = 512;

  // Same case and equal payload; numbers as doubles (NaN never equal, 0 == -0), strings under
  // Unicode canonical equivalence, objects by key and value regardless of order.
  bool operator==(const JSONValue& other) const;

 private:
  std::variant<bool, double, std::string, Array, Object, std::nullptr_t> value_;
};

}  // namespace ostra
