#pragma once
// The interface's texts in the user's language, English or Vietnamese. Every text is written in
// the source in both forms; `ostraL` picks the translation from the optional string table when
// it has one, else the Vietnamese form for Vietnamese users, else the English form, then fills
// in format arguments. Thread-safe: the language and the table are fixed once per process, on
// first use, whatever the user changes afterwards.
//
//   ostraL("Disconnected from %@.", "Đã ngắt kết nối %1$@.", target.displayName)

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace ostra {

// One format argument: a text, an integer or a double.
class OstraArg {
 public:
  OstraArg(std::string text) : value_(std::move(text)) {}
  OstraArg(std::string_view text) : value_(std::string(text)) {}
  OstraArg(const char* text) : value_(std::string(text)) {}
  template <std::signed_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  OstraArg(T n) : value_(static_cast<std::int64_t>(n)) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  OstraArg(T n) : value_(static_cast<std::uint64_t>(n)) {}
  template <std::floating_point T>
  OstraArg(T d) : value_(static_cast<double>(d)) {}

  using Value = std::variant<std::string, std::int64_t, std::uint64_t, double>;
  const Value& value() const { return value_; }

 private:
  Value value_;
};

// The text in the user's language with `args` filled in. Without arguments the text comes back
// as written: "100%" stays "100%".
std::string ostraL(std::string_view english, std::string_view vietnamese,
                   const std::vector<OstraArg>& args);

template <class... A>
  requires(std::constructible_from<OstraArg, A> && ...)
std::string ostraL(std::string_view english, std::string_view vietnamese, A&&... args) {
  return ostraL(english, vietnamese, std::vector<OstraArg>{OstraArg(std::forward<A>(args))...});
}

// The language the interface runs in ("en", "vi"), chosen once per process.
const std::string& ostraLanguage();
// Whether the built-in Vietnamese texts are used, decided once per process.
bool ostraIsVietnamese();

// English text -> translation, for the interface language. An optional file beside the program,
// translations/<language>.json (one JSON object of texts); none installed means every lookup
// misses.
using OstraStringTable = std::unordered_map<std::string, std::string>;

// The localizations the program declares: "en" and "vi".
const std::vector<std::string>& ostraLocalizations();

// The pieces of the choice above, for callers that bring their own inputs.

// The first of `userLanguages` that one of `localizations` serves (same tag, or same language
// part: "vi-VN" and "vi_VN.UTF-8" are served by "vi"), else "en" when declared, else the first
// localization; without localizations, the first user language, else "en".
std::string ostraChooseLanguage(const std::vector<std::string>& localizations,
                                const std::vector<std::string>& userLanguages);
// True when `language` starts with "vi", or, when fewer than two localizations are declared (so
// the choice could not follow the user), when the first user language does.
bool ostraChooseVietnamese(std::string_view language, const std::vector<std::string>& localizations,
                           const std::vector<std::string>& userLanguages);
// The table's translation when it has a real one, else the built-in text; then formatted.
std::string ostraLocalize(std::string_view english, std::string_view vietnamese,
                          const OstraStringTable& table, bool vietnameseUser,
                          const std::vector<OstraArg>& args);
// Reads a table file; a missing, unreadable or malformed file is an empty table, and members
// that are not texts are left out.
OstraStringTable ostraLoadStringTable(const std::filesystem::path& file);
// printf-style formatting without locale: "%@" and "%s" insert a text, "%1$@" takes argument 1,
// "%d", "%ld", "%.1f" and their relatives format numbers, "%%" is a percent sign. A directive
// without a matching argument, or one not understood, stays as written.
std::string ostraFormat(std::string_view format, const std::vector<OstraArg>& args);

}  // namespace ostra
