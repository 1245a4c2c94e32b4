// Reading a stored scan straight from its text into records. A scan of many files is mostly
// FileEntry objects; building the JSON document first cost eight times the time and several
// times the memory of the records themselves. The rules are those of decodeScanResult over
// nlohmann's strict parser: the same texts are accepted, with one exception kept on purpose: a
// key given twice in one object is taken last-wins only when every occurrence is itself valid.

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/StoreCodec.h"

namespace zwil::codec {

namespace {

// A parsed number; kind tells which one of the three fields holds it. Text without a minus sign,
// fraction or exponent is unsigned_, so 5 is unsigned_, -5 is integer, and 5.0 and 5e0 are
// floating.
struct Number {
  enum class Kind { integer, unsigned_, floating } kind = Kind::integer;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
};

// strtod in the "C" locale: the process locale may use a decimal comma.
double strtodC(const std::string& text) {
  // Created once, on first use, and kept for the life of the process.
  static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtod_l(text.c_str(), nullptr, c);
}

// A cursor over text it does not own: the text must outlive the reader. Each read consumes one
// value and leaves p_ just behind it, while next() only skips white space and peeks. Errors leave
// by exception, so no method has to restore the position after a failure.
class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") p_ += 3;  // a byte-order mark is allowed
  }

  // Being noreturn, it lets callers end a branch with fail() without returning a value.
  [[noreturn]] void fail(const char* what) const { throw CodecError(what); }

  void ws() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  void finish() {
    ws();
    if (p_ != end_) fail("text after the value");
  }

  // The first character of the next value, after white space; 0 at the end.
  char next() {
    // A NUL byte in the text also gives 0; no value starts with one, so the reads that test this
    // character refuse both cases.
    ws();
    return p_ < end_ ? *p_ : '\0';
  }

  void expect(char c) {
    ws();
    if (p_ >= end_ || *p_ != c) fail("unexpected character");
    ++p_;
  }

  // An n commits to null: a misspelling such as nul throws instead of answering false. On false
  // nothing but white space has been consumed, and the value can still be read.
  bool isNull() {
    if (next() != 'n') return false;
    literal("null");
    return true;
  }

  // Calls member(key) for each member; member must read exactly one value.
  template <typename F>
  void object(F&& member) {
    if (next() != '{') fail("expected an object");
    ++p_;
    if (next() == '}') {
      ++p_;
      return;
    }
    // One buffer serves all keys of the object, so member sees its key only until it returns.
    std::string key;
    for (;;) {
      if (next() != '"') fail("expected a key");
      string(key);
      expect(':');
      member(key);
      ws();
      if (p_ >= end_) fail("unfinished object");
      char c = *p_++;
      // The loop then insists on another key, which is what refuses a trailing comma as in
      // {"a":1,}.
      if (c == ',') continue;
      if (c == '}') return;
      fail("expected , or }");
    }
  }

  // Calls element() once per item; it must read exactly one value, or the comma test that follows
  // sees the wrong character. After a comma it is called again even before a closing bracket, so
  // refusing [1,] falls to the element's own read.
  template <typename F>
  void array(F&& element) {
    if (next() != '[') fail("expected an array");
    ++p_;
    if (next() == ']') {
      ++p_;
      return;
    }
    for (;;) {
      element();
      ws();
      if (p_ >= end_) fail("unfinished array");
      char c = *p_++;
      if (c == ',') continue;
      if (c == ']') return;
      fail("expected , or ]");
    }
  }

  // Decodes into a buffer the caller can reuse. Plain ASCII is copied in whole runs, and only
  // escapes, bytes from 0x80 up and the closing quote interrupt a run.
  void string(std::string& out) {
    out.clear();
    if (next() != '"') fail("expected a string");
    ++p_;
    for (;;) {
      const char* run = p_;
      while (p_ < end_) {
        // As a plain char, which may be signed, bytes from 0x80 up could be negative and pass for
        // control characters.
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

  std::string string() {
    std::string s;
    string(s);
    return s;
  }

  // Walks the JSON number grammar first and converts afterwards, so that forms the conversion
  // functions might take but JSON does not, such as 1. or .5, are refused.
  Number number() {
    ws();
    const char* start = p_;
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ >= end_) fail("bad number");
    // A leading zero stands alone: in 01 the number ends after the 0, and the 1 is then refused by
    // whatever reads the next separator.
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
    Number n;
    if (!floating) {
      // Integers that do not fit are read as doubles, as the document parser does.
      if (*start == '-') {
        // When the value does not fit, control falls through to the floating conversion below:
        // 18446744073709551616, one above the unsigned maximum, becomes a double.
        auto r = std::from_chars(start, p_, n.i);
        if (r.ec == std::errc()) return n;
      } else {
        auto r = std::from_chars(start, p_, n.u);
        if (r.ec == std::errc()) {
          n.kind = Number::Kind::unsigned_;
          return n;
        }
      }
    }
    n.kind = Number::Kind::floating;
    auto r = std::from_chars(start, p_, n.d);
    // Out of range covers both ends, and strtod tells them apart: 1e-400 becomes 0 and is
    // accepted, 1e400 becomes infinite and is refused by the next check.
    if (r.ec == std::errc::result_out_of_range) n.d = strtodC(std::string(start, p_));
    else if (r.ec != std::errc()) fail("bad number");
    if (!std::isfinite(n.d)) fail("number overflow");
    return n;
  }

  bool boolean() {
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

  // Reads and checks any value without keeping it. Iterative: nesting depth costs no stack.
  void skip() {
    // One opening bracket per container not yet closed. For {"a":[1,2]} it grows to {[ while 1 and
    // 2 are read, shrinks at ] and then }, and the empty stack ends the read.
    std::vector<char> open;
    for (;;) {
      char c = next();
      // True when a whole value has been read, which includes an empty object or array; false
      // after entering a container, whose first value comes next.
      bool scalar = true;
      if (c == '{' || c == '[') {
        ++p_;
        char close = c == '{' ? '}' : ']';
        if (next() == close) {
          ++p_;
        } else {
          open.push_back(c);
          // Taking the key here and after each comma means that the top of the loop stands before
          // a value, in objects and arrays alike.
          if (c == '{') key();
          scalar = false;
        }
      } else if (c == '"') {
        // Decoded although the text is dropped, because that is what checks its escapes and UTF-8.
        string(scratch_);
      } else if (c == 't' || c == 'f') {
        boolean();
      } else if (c == 'n') {
        literal("null");
      } else {
        // Also the end for characters that start no value, such as the bracket in [1,]: number()
        // refuses them.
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
          // A closed container is itself a finished value of the one around it, so the same
          // separator test runs again one level up.
          continue;
        }
        fail("expected , or a closing bracket");
      }
    }
  }

 private:
  const char* p_;
  const char* end_;
  // Holds text that is checked and then dropped; key() and skip() overwrite it freely, so nothing
  // may rely on its contents.
  std::string scratch_;

  void key() {
    if (next() != '"') fail("expected a key");
    string(scratch_);
    expect(':');
  }

  void literal(std::string_view word) {
    // The length is compared first so that the view never reaches past the end. What follows the
    // word is left to the next read, which refuses the x in nullx.
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(p_, word.size()) != word)
      fail("bad literal");
    p_ += word.size();
  }

  void digits() {
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
  }
  void requireDigits() {
    if (p_ >= end_ || *p_ < '0' || *p_ > '9') fail("bad number");
    digits();
  }

  // Exactly four hex digits in either case, most significant first: 00e9 gives 0xE9.
  unsigned hex4() {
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

  // Called with p_ on the backslash; leaves it behind the whole escape, including the second half
  // of a surrogate pair.
  void escape(std::string& out) {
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

  // Expects a code point that is no surrogate and at most 0x10FFFF; escape() guarantees both. For
  // example 0xE9 takes two bytes, 0xC3 and 0xA9.
  static void appendUtf8(std::string& out, unsigned cp) {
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

  // One well-formed UTF-8 sequence (RFC 3629), copied as it is.
  void utf8(std::string& out) {
    // Reads relative to p_ without a bounds check; the conditions below test left first and rely
    // on && to stop before a byte past the end.
    auto b = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    auto in = [](unsigned char v, unsigned char lo, unsigned char hi) { return v >= lo && v <= hi; };
    unsigned char c = b(0);
    std::ptrdiff_t left = end_ - p_;
    // Stays 0 for any malformed sequence, including lead bytes that no branch below accepts: stray
    // continuation bytes, 0xC0, 0xC1 and those above 0xF4.
    std::ptrdiff_t n = 0;
    // The second byte's range narrows after some lead bytes: E0 and F0 raise its lower limit
    // against overlong forms, ED lowers the upper one against surrogates, and F4 lowers it against
    // code points above U+10FFFF.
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
};

// Typed reads. A null value is a missing one (the document rules); absent means "null".

std::optional<std::string> optString(Reader& r) {
  if (r.isNull()) return std::nullopt;
  return r.string();
}

// Accepts any spelling of a whole number that fits int64_t, so 3, 3.0 and 3e0 all give 3, while
// 3.5 throws.
std::optional<int64_t> optInt(Reader& r) {
  if (r.isNull()) return std::nullopt;
  Number n = r.number();
  switch (n.kind) {
    case Number::Kind::integer: return n.i;
    case Number::Kind::unsigned_:
      if (n.u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        r.fail("integer out of range");
      return static_cast<int64_t>(n.u);
    case Number::Kind::floating:
      // The limit lies just below 2^63, about 9.223e18, since casting a double outside the
      // target's range is undefined.
      if (std::trunc(n.d) == n.d && std::fabs(n.d) < 9.2e18) return static_cast<int64_t>(n.d);
      r.fail("not an integer");
  }
  return std::nullopt;
}

// Milliseconds as a double, whichever way the number was written; whole numbers beyond 2^53 may be
// rounded.
std::optional<double> optDate(Reader& r) {
  if (r.isNull()) return std::nullopt;
  Number n = r.number();
  switch (n.kind) {
    case Number::Kind::integer: return static_cast<double>(n.i);
    case Number::Kind::unsigned_: return static_cast<double>(n.u);
    case Number::Kind::floating: return n.d;
  }
  return std::nullopt;
}

std::optional<bool> optBool(Reader& r) {
  if (r.isNull()) return std::nullopt;
  return r.boolean();
}

// The returned reference points into the optional, which must outlive its use. The key argument is
// the whole error message, not only the key's name.
template <typename T>
const T& need(const std::optional<T>& v, Reader& r, const char* key) {
  if (!v) r.fail(key);
  return *v;
}

std::vector<std::string> strings(Reader& r) {
  std::vector<std::string> out;
  r.array([&] {
    // A null inside a list is an error, unlike a null member, which counts as missing.
    if (r.next() != '"') r.fail("not a string in a list");
    out.push_back(r.string());
  });
  return out;
}

// Members may come in any order, so they are gathered in optionals first and checked once the
// object has ended. A repeated key replaces the earlier value, and a later null makes it missing
// again.
FileEntry readFile(Reader& r) {
  std::optional<std::string> path, kind, cloud;
  std::optional<int64_t> size, device;
  uint64_t inode = 0;
  bool hasInode = false;
  std::optional<double> created, modified;
  std::optional<bool> local;
  r.object([&](const std::string& k) {
    if (k == "path") {
      path = optString(r);
    } else if (k == "size") {
      size = optInt(r);
    } else if (k == "inode") {
      // Read without optInt because an inode may use the full unsigned 64-bit range, which optInt
      // refuses in its upper half. A fraction or exponent is refused here even for a whole value
      // such as 7.0.
      hasInode = !r.isNull();
      if (!hasInode) return;
      Number n = r.number();
      if (n.kind == Number::Kind::unsigned_) inode = n.u;
      else if (n.kind == Number::Kind::integer && n.i >= 0) inode = static_cast<uint64_t>(n.i);
      else r.fail("inode must be an unsigned integer");
    } else if (k == "device") {
      device = optInt(r);
    } else if (k == "created") {
      created = optDate(r);
    } else if (k == "modified") {
      modified = optDate(r);
    } else if (k == "kind") {
      kind = optString(r);
    } else if (k == "cloudSync") {
      cloud = optString(r);
    } else if (k == "localVolume") {
      local = optBool(r);
    } else {
      // Keys not known here are passed over, but their values must still be valid JSON.
      r.skip();
    }
  });
  FileEntry e;
  if (!path) r.fail("missing key path");
  e.path = std::move(*path);
  e.size = need(size, r, "missing key size");
  if (!hasInode) r.fail("missing key inode");
  e.inode = inode;
  int64_t dev = need(device, r, "missing key device");
  // Checked before the cast, which would otherwise silently change a value that does not fit.
  if (dev < std::numeric_limits<int32_t>::min() || dev > std::numeric_limits<int32_t>::max())
    r.fail("device out of range");
  e.device = static_cast<int32_t>(dev);
  e.created = dateFromMillis(need(created, r, "missing key created"));
  e.modified = dateFromMillis(need(modified, r, "missing key modified"));
  auto k = kindFromRaw(need(kind, r, "missing key kind"));
  if (!k) r.fail("unknown kind");
  e.kind = *k;
  // The one member that may be missing: it simply stays empty.
  e.cloudSync = std::move(cloud);
  e.localVolume = need(local, r, "missing key localVolume");
  return e;
}

// Gathers first and checks afterwards, as readFile does. An empty list of others is accepted; a
// missing or null one is not.
DupGroup readGroup(Reader& r) {
  std::optional<int64_t> id;
  std::optional<std::string> kind, reason;
  std::optional<FileEntry> keeper;
  std::optional<std::vector<FileEntry>> others;
  r.object([&](const std::string& k) {
    if (k == "id") {
      id = optInt(r);
    } else if (k == "kind") {
      kind = optString(r);
    } else if (k == "keeper") {
      if (r.isNull()) keeper.reset();
      else keeper = readFile(r);
    } else if (k == "others") {
      if (r.isNull()) {
        others.reset();
        return;
      }
      // Starts a new list, so a repeated key replaces the earlier files instead of adding to them.
      others.emplace();
      r.array([&] { others->push_back(readFile(r)); });
    } else if (k == "reason") {
      reason = optString(r);
    } else {
      r.skip();
    }
  });
  DupGroup g;
  g.id = need(id, r, "missing key id");
  auto k = groupKindFromRaw(need(kind, r, "missing key kind"));
  if (!k) r.fail("unknown group kind");
  g.kind = *k;
  if (!keeper) r.fail("missing key keeper");
  g.keeper = std::move(*keeper);
  if (!others) r.fail("missing key others");
  g.others = std::move(*others);
  if (!reason) r.fail("missing key reason");
  g.reason = std::move(*reason);
  return g;
}

// Lenient like decodeWalkStats: a missing or null key is 0 or empty.
WalkStats readStats(Reader& r) {
  WalkStats s;
  // Paired by position with kCounters below: a new counter must go into both arrays at the same
  // index, or values land in the wrong field.
  int64_t* counters[] = {&s.files,           &s.skippedHidden,     &s.skippedPackages,
                         &s.skippedSymlinks, &s.skippedCloudOnly,  &s.skippedUnreadable,
                         &s.hardlinks,       &s.skippedProjects,   &s.skippedExcluded};
  static constexpr std::string_view kCounters[] = {
      "files",      "skippedHidden",     "skippedPackages", "skippedSymlinks", "skippedCloudOnly",
      "skippedUnreadable", "hardlinks", "skippedProjects", "skippedExcluded"};
  r.object([&](const std::string& k) {
    for (std::size_t i = 0; i < std::size(kCounters); ++i)
      if (k == kCounters[i]) {
        *counters[i] = optInt(r).value_or(0);
        // Leaves only the callback for this key; the object read goes on with the next member.
        return;
      }
    std::vector<std::string>* list = k == "unreadableFolders" ? &s.unreadableFolders
                                     : k == "projectFolders"  ? &s.projectFolders
                                     : k == "missingRoots"    ? &s.missingRoots
                                                              : nullptr;
    if (!list) {
      r.skip();
    } else if (r.isNull()) {
      // Clears what an earlier occurrence of the key may have filled in.
      list->clear();
    } else {
      *list = strings(r);
    }
  });
  return s;
}

}  // namespace

// Reads the whole text before building the result, so a caller gets either a complete scan or an
// exception, never part of one. All five members are required, though roots and groups may be
// empty lists.
ScanResult readScanText(std::string_view text) {
  Reader r(text);
  std::optional<std::string> id;
  std::optional<double> created;
  std::optional<std::vector<std::string>> roots;
  std::optional<std::vector<DupGroup>> groups;
  std::optional<WalkStats> stats;
  r.object([&](const std::string& k) {
    if (k == "id") {
      id = optString(r);
    } else if (k == "created") {
      created = optDate(r);
    } else if (k == "roots") {
      if (r.isNull()) roots.reset();
      else roots = strings(r);
    } else if (k == "groups") {
      if (r.isNull()) {
        groups.reset();
        return;
      }
      // As with others in readGroup, a repeated key starts the list again. Each group is moved in
      // as soon as it is read.
      groups.emplace();
      r.array([&] { groups->push_back(readGroup(r)); });
    } else if (k == "stats") {
      if (r.isNull()) stats.reset();
      else stats = readStats(r);
    } else {
      r.skip();
    }
  });
  // Runs before the checks for missing keys, so text after the object is the error reported when
  // both apply.
  r.finish();
  ScanResult result;
  if (!id) r.fail("missing key id");
  result.id = std::move(*id);
  result.created = dateFromMillis(need(created, r, "missing key created"));
  if (!roots) r.fail("missing key roots");
  result.roots = std::move(*roots);
  if (!groups) r.fail("missing key groups");
  result.groups = std::move(*groups);
  if (!stats) r.fail("missing key stats");
  result.stats = std::move(*stats);
  return result;
}

}  // namespace zwil::codec
