/*
 * Picks an interface text for the user's language and fills in its arguments. ostraL passes the
 * process-wide string table and language choice to ostraLocalize, which selects the text and hands
 * it to ostraFormat when there are arguments. That function walks the text, has readDirective
 * parse each directive and formatted turn the matching argument into characters. The language, the
 * Vietnamese flag and the table are function-local statics, so each is computed on first use and
 * then stays; the table's file name depends on the language.
 */
#include "OstraCore/OstraL.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "OstraCore/JSONValue.h"
#include "Platform/Locale.h"
#include "Platform/Process.h"

namespace ostra {

namespace fs = std::filesystem;

namespace {

// A lookup result that no real translation can be.
constexpr std::string_view kSentinel = "\x01";

// Widths and precisions beyond this are not a real text's; they stay as written.
constexpr int kMaxFieldDigits = 4;

// "vi_VN.UTF-8" and "VI-vn" both become "vi-vn".
std::string normalizedTag(std::string_view tag) {
  // Drops an encoding or modifier suffix; with neither present find_first_of gives npos and the
  // whole tag is kept.
  tag = tag.substr(0, tag.find_first_of(".@"));
  std::string out;
  for (char c : tag)
    out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "vi-vn" gives "vi"; a tag without a hyphen comes back whole, since substr accepts npos as the
// length.
std::string languagePart(const std::string& normalized) {
  return normalized.substr(0, normalized.find('-'));
}

// The initializer runs once, so a table file installed later is not seen until the next start.
// When the program's own path is unknown the table is empty and the built-in texts serve.
const OstraStringTable& stringTable() {
  static const OstraStringTable kTable = [] {
    const std::optional<std::string> executable = platform::executablePath();
    if (!executable) return OstraStringTable();
    return ostraLoadStringTable(fs::path(*executable).parent_path() / "translations" /
                                (ostraLanguage() + ".json"));
  }();
  return kTable;
}

// Created once and kept for the life of the process. It is null if newlocale fails, and printfC
// then formats in the locale already in force.
locale_t cLocale() {
  static const locale_t kLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return kLocale;
}

// snprintf in the C locale, whatever the process's own, so "1.5" never becomes "1,5".
template <class T>
std::string printfC(const std::string& format, T value) {
  // uselocale affects the calling thread only, so other threads keep their locale. The old one
  // must be put back before returning. T has to be exactly the type the format's length modifier
  // and conversion expect, as snprintf cannot check it.
  const locale_t c = cLocale();
  const locale_t old = c ? uselocale(c) : locale_t(0);
  const int size = std::snprintf(nullptr, 0, format.c_str(), value);
  std::string out;
  if (size > 0) {
    // The first call only measures. One extra character makes room for the terminating null that
    // snprintf writes, and the second resize removes it again.
    out.resize(static_cast<std::size_t>(size) + 1);
    std::snprintf(out.data(), out.size(), format.c_str(), value);
    out.resize(static_cast<std::size_t>(size));
  }
  if (c) uselocale(old);
  return out;
}

std::string shortestNumber(double d) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, d);
  return std::string(text, result.ptr);
}

std::string asText(const OstraArg::Value& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* u = std::get_if<std::uint64_t>(&value)) return std::to_string(*u);
  return shortestNumber(std::get<double>(value));
}

long long asSigned(const OstraArg::Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  // Values above the signed maximum wrap around: 2^64 - 1 becomes -1.
  if (const auto* u = std::get_if<std::uint64_t>(&value)) return static_cast<long long>(*u);
  const double d = std::get<double>(value);
  // Converting an out-of-range double to an integer is undefined, so large values are clamped
  // first; 9.2e18 lies just below 2^63. The negated test also catches NaN, for which both
  // comparisons are false, and gives 0.
  if (!(d > -9.2e18 && d < 9.2e18)) return d > 0 ? LLONG_MAX : (d < 0 ? LLONG_MIN : 0);
  return static_cast<long long>(d);
}

double asDouble(const OstraArg::Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  if (const auto* u = std::get_if<std::uint64_t>(&value)) return static_cast<double>(*u);
  return std::get<double>(value);
}

// One directive, "%" up to its conversion character.
struct Directive {
  std::size_t length = 0;     // characters from the "%"; 0 when the text ends inside it
  std::optional<std::size_t> position;  // from "%N$", counted from 0
  std::string flagsWidthPrecision;
  char conversion = 0;
  bool understood = false;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to kMaxFieldDigits digits at `i`; false when there are more.
bool skipDigits(std::string_view text, std::size_t& i) {
  // The index moves past all the digits even when there are too many, so the caller still finds
  // the directive's end and can copy it unchanged.
  const std::size_t start = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  return i - start <= static_cast<std::size_t>(kMaxFieldDigits);
}

// Parses the directive whose "%" is at `start`. For "%1$.2f" the result has position 0,
// flagsWidthPrecision ".2", conversion 'f' and length 6.
Directive readDirective(std::string_view text, std::size_t start) {
  Directive d;
  std::size_t i = start + 1;
  bool sane = true;
  // Digits are a position only if "$" follows, so they are scanned ahead without moving `i`:
  // "%2$d" names the second argument, while in "%20d" the same digits are read again as the width.
  std::size_t digitsEnd = i;
  while (digitsEnd < text.size() && isDigit(text[digitsEnd])) ++digitsEnd;
  if (digitsEnd > i && digitsEnd < text.size() && text[digitsEnd] == '$') {
    std::size_t n = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + digitsEnd, n);
    // Positions count from 1 in the text. Zero or a number too big for size_t makes the directive
    // not understood.
    if (result.ec == std::errc() && n > 0) d.position = n - 1;
    else sane = false;
    i = digitsEnd + 1;
  }
  const std::size_t formatStart = i;
  while (i < text.size() && std::string_view("-+ #0'").find(text[i]) != std::string_view::npos) ++i;
  // skipDigits stands before && because it must advance `i` even when `sane` is already false.
  sane = skipDigits(text, i) && sane;
  if (i < text.size() && text[i] == '.') {
    ++i;
    sane = skipDigits(text, i) && sane;
  }
  // The format handed to snprintf leaves out "'": grouping is a locale's business.
  for (char c : text.substr(formatStart, i - formatStart))
    if (c != '\'') d.flagsWidthPrecision += c;
  // Length modifiers change nothing here: every argument is already 64 bits wide.
  const auto isOneOf = [](std::string_view set, char c) {
    return set.find(c) != std::string_view::npos;
  };
  while (i < text.size() && isOneOf("hlqLzjt", text[i])) ++i;
  if (i >= text.size()) return d;
  d.conversion = text[i];
  d.length = i - start + 1;
  // Conversions outside this set, such as "n", "c" or a "*" width, never reach snprintf.
  d.understood = sane && isOneOf("@sdiuoxXfFeEgGaA", d.conversion);
  return d;
}

// Rebuilds the format from the checked flags, width and precision plus a length modifier that fits
// the type passed, so the text's own modifier cannot mismatch the argument. A text argument is
// inserted as it is under any conversion, without width or precision.
std::string formatted(const Directive& d, const OstraArg::Value& value) {
  const bool isText = std::holds_alternative<std::string>(value);
  switch (d.conversion) {
    case '@':
    case 's':
      return asText(value);
    case 'd':
    case 'i':
      if (isText) return asText(value);
      return printfC("%" + d.flagsWidthPrecision + "lld", asSigned(value));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      if (isText) return asText(value);
      // An unsigned argument goes straight through, while signed integers and doubles pass through
      // asSigned; -1 under "%x" prints as sixteen f's.
      if (const auto* u = std::get_if<std::uint64_t>(&value))
        return printfC("%" + d.flagsWidthPrecision + "ll" + d.conversion,
                       static_cast<unsigned long long>(*u));
      return printfC("%" + d.flagsWidthPrecision + "ll" + d.conversion,
                     static_cast<unsigned long long>(asSigned(value)));
    default:
      if (isText) return asText(value);
      return printfC("%" + d.flagsWidthPrecision + d.conversion, asDouble(value));
  }
}

}  // namespace

const std::vector<std::string>& ostraLocalizations() {
  static const std::vector<std::string> kLocalizations{"en", "vi"};
  return kLocalizations;
}

std::string ostraChooseLanguage(const std::vector<std::string>& localizations,
                                const std::vector<std::string>& userLanguages) {
  if (localizations.empty()) return userLanguages.empty() ? "en" : userLanguages.front();
  // The user's order outranks the quality of the match: with "en" and "vi" offered, the list
  // "vi-VN", "en" gives "vi" by language part, although "en" would match exactly. The offered
  // spelling is returned, and stringTable builds its file name from it.
  for (const std::string& wanted : userLanguages) {
    const std::string tag = normalizedTag(wanted);
    for (const std::string& offered : localizations)
      if (normalizedTag(offered) == tag) return offered;
    for (const std::string& offered : localizations)
      if (languagePart(normalizedTag(offered)) == languagePart(tag)) return offered;
  }
  const bool hasEnglish =
      std::find(localizations.begin(), localizations.end(), "en") != localizations.end();
  return hasEnglish ? "en" : localizations.front();
}

bool ostraChooseVietnamese(std::string_view language, const std::vector<std::string>& localizations,
                           const std::vector<std::string>& userLanguages) {
  if (language.starts_with("vi")) return true;
  if (localizations.size() < 2)
    return !userLanguages.empty() && userLanguages.front().starts_with("vi");
  return false;
}

const std::string& ostraLanguage() {
  static const std::string kLanguage =
      ostraChooseLanguage(ostraLocalizations(), platform::preferredLanguages());
  return kLanguage;
}

bool ostraIsVietnamese() {
  static const bool kVietnamese =
      ostraChooseVietnamese(ostraLanguage(), ostraLocalizations(), platform::preferredLanguages());
  return kVietnamese;
}

OstraStringTable ostraLoadStringTable(const fs::path& file) {
  OstraStringTable table;
  std::ifstream in(file, std::ios::binary);
  if (!in) return table;
  std::ostringstream content;
  content << in.rdbuf();
  try {
    // Kept in a named variable because `members` points into it during the loop.
    const JSONValue parsed = JSONValue::parse(content.str());
    if (const JSONValue::Object* members = parsed.objectValue())
      for (const auto& [key, value] : *members)
        if (const std::string* text = value.stringValue()) table.emplace(key, *text);
  } catch (const JSONParseError&) {
    table.clear();
  }
  return table;
}

std::string ostraFormat(std::string_view format, const std::vector<OstraArg>& args) {
  std::string out;
  std::size_t nextArgument = 0;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    const Directive d = readDirective(format, i);
    if (d.length == 0) {  // the text ends inside the directive
      out += format.substr(i);
      break;
    }
    // Only a directive without a position that was filled in advances the counter, so "%2$@ %@"
    // with arguments a and b gives "b a".
    const std::size_t index = d.position ? *d.position : nextArgument;
    if (d.understood && index < args.size()) {
      out += formatted(d, args[index].value());
      if (!d.position) ++nextArgument;
    } else {
      out += format.substr(i, d.length);
    }
    i += d.length;
  }
  return out;
}

std::string ostraLocalize(std::string_view english, std::string_view vietnamese,
                          const OstraStringTable& table, bool vietnameseUser,
                          const std::vector<OstraArg>& args) {
  std::string_view text = vietnameseUser ? vietnamese : english;
  // The table is keyed by the English text for Vietnamese users too, and its entry outranks both
  // built-in forms. Changing an English text in the source therefore detaches its translation. The
  // sentinel value counts as no translation.
  const auto found = table.find(std::string(english));
  if (found != table.end() && found->second != kSentinel) text = found->second;
  if (args.empty()) return std::string(text);
  return ostraFormat(text, args);
}

std::string ostraL(std::string_view english, std::string_view vietnamese,
                   const std::vector<OstraArg>& args) {
  return ostraLocalize(english, vietnamese, stringTable(), ostraIsVietnamese(), args);
}

}  // namespace ostra
