/*
 * Reads JSON text into a tree of values, writes a tree back as text and compares two trees. For
 * reading, the library's parser sends events to a Builder, whose stack holds the containers still
 * open; each one moves into its parent when it closes, and a failed read throws. Writing recurses
 * through the tree and appends to one shared string, which is thrown away if a number in it is not
 * finite. The depth limit applies to parsed text only, so a tree put together in code can be
 * deeper and makes the recursion deeper too.
 */
#include "OstraCore/JSONValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "Platform/Int64Range.h"
#include "Platform/JsonEscape.h"
#include "Platform/Unicode.h"

namespace ostra {

namespace {

// A JSON string. Text that is not valid UTF-8 cannot be written faithfully: each stray byte
// becomes U+FFFD so the output stays valid JSON.
void writeString(std::string_view s, std::string& out) {
  out += '"';
  if (platform::isValidUtf8(s)) platform::appendJsonEscaped(out, s);
  else platform::appendJsonEscaped(out, platform::replacingInvalidUtf8(s));
  out += '"';
}

// Whole numbers below 1e15 are written as integers (3.0 as 3, -0.0 as 0); everything else as the
// shortest text that reads back to the same double. False for a number that is not finite.
bool writeNumber(double x, std::string& out) {
  // JSON has no spelling for NaN or infinity. Nothing has been appended yet at this point.
  if (!std::isfinite(x)) return false;
  // The shortest text of a double takes at most 24 characters and the integers here at most 16, so
  // the result's error code needs no check. 1e15 itself takes the second branch and comes out as
  // 1e+15.
  char buf[64];
  std::to_chars_result r;
  if (x == std::round(x) && std::fabs(x) < 1e15)
    r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(x));
  else
    r = std::to_chars(buf, buf + sizeof buf, x);
  // to_chars writes no terminating zero, so the end pointer sets the length.
  out.append(buf, r.ptr);
  return true;
}

// Callers must check that indent is not negative: the product is cast to an unsigned size, and a
// negative one would ask for a huge string. Indent 2 at level 3 gives six spaces.
void newline(std::string& out, int indent, int level) {
  out += '\n';
  out.append(static_cast<std::size_t>(indent * level), ' ');
}

// indent < 0 writes one line.
bool write(const JSONValue& v, std::string& out, int indent, int level) {
  // Each accessor is dereferenced unchecked because the case has already fixed which alternative
  // the value holds.
  switch (v.kind()) {
    case JSONValue::Kind::Null: out += "null"; return true;
    case JSONValue::Kind::Bool: out += *v.boolValue() ? "true" : "false"; return true;
    case JSONValue::Kind::Number: return writeNumber(*v.doubleValue(), out);
    case JSONValue::Kind::String: writeString(*v.stringValue(), out); return true;
    case JSONValue::Kind::Array: {
      const auto& items = *v.arrayValue();
      // Without this branch the pretty form would put a line break between the two brackets.
      if (items.empty()) {
        out += "[]";
        return true;
      }
      out += '[';
      bool first = true;
      for (const auto& item : items) {
        if (!first) out += ',';
        first = false;
        if (indent >= 0) newline(out, indent, level + 1);
        // A failure leaves the text half written, with its bracket open. It passes up through each
        // level to written(), which drops the text.
        if (!write(item, out, indent, level + 1)) return false;
      }
      // The closing bracket goes back to the container's own level, one less than its items.
      if (indent >= 0) newline(out, indent, level);
      out += ']';
      return true;
    }
    case JSONValue::Kind::Object: {
      const auto& members = *v.objectValue();
      if (members.empty()) {
        out += "{}";
        return true;
      }
      out += '{';
      bool first = true;
      for (const auto& [key, value] : members) {  // std::map: ascending key order
        if (!first) out += ',';
        first = false;
        if (indent >= 0) newline(out, indent, level + 1);
        writeString(key, out);
        // The one-line form must stay free of spaces: lineWithId in the MCP server finds its place
        // by the exact length of the envelope's last member.
        out += indent >= 0 ? " : " : ":";
        if (!write(value, out, indent, level + 1)) return false;
      }
      if (indent >= 0) newline(out, indent, level);
      out += '}';
      return true;
    }
  }
  return false;
}

// A real null value also gives "null", so a caller cannot tell the failure from the text alone.
std::string written(const JSONValue& v, int indent) {
  std::string out;
  if (!write(v, out, indent, 0)) return "null";
  return out;
}

// Builds a JSONValue straight from the reader's events, with a depth limit so hostile input
// cannot exhaust the stack of the recursive operations on the result.
class Builder {
 public:
  using json = nlohmann::json;

  // With `containersOnly`, a lone scalar at the top is an error.
  explicit Builder(bool containersOnly) : containersOnly_(containersOnly) {}

  // The parser calls these event methods in document order, and a false return stops it. Scalars
  // go straight to add(), while containers wait on the stack until their end event.
  bool null() { return add(JSONValue()); }
  bool boolean(bool b) { return add(JSONValue(b)); }
  // Integers become doubles, so 9007199254740993 is held as 9007199254740992. The MCP server takes
  // integer ids from the request text for this reason.
  bool number_integer(json::number_integer_t n) { return add(JSONValue(n)); }
  bool number_unsigned(json::number_unsigned_t n) { return add(JSONValue(n)); }
  bool number_float(json::number_float_t d, const json::string_t&) { return add(JSONValue(d)); }
  bool string(json::string_t& s) { return add(JSONValue(std::move(s))); }
  bool binary(json::binary_t&) { return fail("binary values are not JSON"); }
  bool start_object(std::size_t) { return open(JSONValue(JSONValue::Object{})); }
  // The key waits in the frame of the open object until add() receives its value. The stack is not
  // empty here, since a key comes only inside an object.
  bool key(json::string_t& k) {
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(JSONValue(JSONValue::Array{})); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    std::string message = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag; keep position and reason.
    if (!message.empty() && message.front() == '[') {
      auto close = message.find("] ");
      if (close != std::string::npos) message.erase(0, close + 2);
    }
    return fail(std::move(message));
  }

  // Moves the tree out, so it is meant to be called once, after a parse that succeeded.
  JSONValue take() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  // A container still being filled. The key is used for objects only and stays empty for arrays.
  struct Frame {
    JSONValue container;
    std::string key;
  };

  // Takes each finished value, whether a scalar or a container just closed. With no container
  // open, the value is the whole document.
  bool add(JSONValue v) {
    if (stack_.empty()) {
      if (containersOnly_ && !v.objectValue() && !v.arrayValue())
        return fail("JSON text did not start with an array or object.");
      root_ = std::move(v);
      return true;
    }
    Frame& top = stack_.back();
    if (auto* items = top.container.arrayValue())
      items->push_back(std::move(v));
    else
      (*top.container.objectValue())[std::move(top.key)] = std::move(v);  // later key wins
    return true;
  }
  bool open(JSONValue container) {
    // Checked before the push, so 512 open containers are accepted and the 513th is refused.
    if (stack_.size() >= static_cast<std::size_t>(JSONValue::kMaxDepth))
      return fail("nesting deeper than " + std::to_string(JSONValue::kMaxDepth) + " levels");
    stack_.push_back({std::move(container), {}});
    return true;
  }
  // The frame is popped before add() runs, so that add() sees the parent, or an empty stack for
  // the outermost container. Otherwise the container would be added to itself.
  bool close() {
    JSONValue done = std::move(stack_.back().container);
    stack_.pop_back();
    return add(std::move(done));
  }
  bool fail(std::string message) {
    // The first reason is kept if more than one is reported.
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  const bool containersOnly_;
  std::vector<Frame> stack_;
  JSONValue root_;
  std::string error_;
};

// Equal bytes settle it without normalizing. Otherwise "é" as one code point equals "e" followed
// by a combining acute accent, since both have the same NFC form.
bool stringsEquivalent(const std::string& a, const std::string& b) {
  return a == b || platform::nfc(a) == platform::nfc(b);
}

}  // namespace

JSONValue::JSONValue(const JSONValue&) = default;
JSONValue::JSONValue(JSONValue&&) noexcept = default;
JSONValue& JSONValue::operator=(const JSONValue&) = default;
JSONValue& JSONValue::operator=(JSONValue&&) noexcept = default;
JSONValue::~JSONValue() = default;

JSONValue JSONValue::array(std::initializer_list<JSONValue> items) {
  return JSONValue(Array(items));
}

JSONValue JSONValue::object(std::initializer_list<Member> members) {
  Object o;
  // A plain insert would keep the earlier value of a repeated key.
  for (const auto& [key, value] : members) o.insert_or_assign(key, value);
  return JSONValue(std::move(o));
}

std::optional<double> JSONValue::doubleValue() const {
  if (const double* d = std::get_if<double>(&value_)) return *d;
  return std::nullopt;
}

std::optional<int64_t> JSONValue::intValue() const {
  const double* d = std::get_if<double>(&value_);
  if (!d) return std::nullopt;
  // Truncated before the range check: 2.9 gives 2 and -2.9 gives -2. The upper bound is excluded
  // because 2^63 is one more than int64_t can hold, and casting a double outside the range is
  // undefined.
  double t = std::trunc(*d);
  // NaN fails both comparisons.
  if (!(t >= -platform::kInt64End && t < platform::kInt64End)) return std::nullopt;
  return static_cast<int64_t>(t);
}

std::optional<bool> JSONValue::boolValue() const {
  if (const bool* b = std::get_if<bool>(&value_)) return *b;
  return std::nullopt;
}

// The pointer leads into this value and lasts only as long as that member does. A member that
// holds JSON null gives a valid pointer, unlike a missing key.
const JSONValue* JSONValue::member(std::string_view key) const {
  const Object* o = objectValue();
  if (!o) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

std::string JSONValue::prettyJSON() const { return written(*this, 2); }

std::string JSONValue::jsonLine() const { return written(*this, -1); }

namespace {

JSONValue parsed(std::string_view text, bool containersOnly) {
  Builder builder(containersOnly);
  // The parser is strict by default, so anything but whitespace after the first value is an error:
  // "1 2" is refused.
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  if (!ok) {
    throw JSONParseError(builder.error().empty() ? std::string("The text is not valid JSON.")
                                                 : builder.error());
  }
  return builder.take();
}

}  // namespace

JSONValue JSONValue::parse(std::string_view text) { return parsed(text, false); }

JSONValue JSONValue::parseObjectOrArray(std::string_view text) { return parsed(text, true); }

bool JSONValue::operator==(const JSONValue& other) const {
  // Once the kinds are equal, the accessors below can be dereferenced on both sides.
  if (kind() != other.kind()) return false;
  switch (kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return *boolValue() == *other.boolValue();
    case Kind::Number: return *doubleValue() == *other.doubleValue();
    case Kind::String: return stringsEquivalent(*stringValue(), *other.stringValue());
    case Kind::Array: {
      const Array& a = *arrayValue();
      const Array& b = *other.arrayValue();
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
      return true;
    }
    case Kind::Object: {
      const Object& a = *objectValue();
      const Object& b = *other.objectValue();
      if (a.size() != b.size()) return false;
      for (const auto& member : a) {
        const std::string& key = member.first;
        auto it = b.find(key);
        if (it == b.end()) {  // keys too compare under canonical equivalence
          // The exact lookup comes first because this scan goes through the members one by one. It
          // is needed only for keys that differ in bytes, such as two spellings of one accented
          // letter.
          it = std::find_if(b.begin(), b.end(),
                            [&](const auto& m) { return stringsEquivalent(key, m.first); });
        }
        if (it == b.end() || !(member.second == it->second)) return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace ostra
