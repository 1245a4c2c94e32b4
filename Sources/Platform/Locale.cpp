/*
 * Turns the locale variables of the environment into an identifier and a list of languages. The
 * list falls back on the identifier and the identifier on en_US_POSIX, so the list has at least
 * one entry. The existence test asks the C library and leaves the process's own locale as it is.
 */
#include "Platform/Locale.h"

#include <clocale>
#include <cstdlib>

#include <locale.h>

namespace platform {

namespace {

// Unset and set to nothing both give an empty view. The view points into the environment, so
// callers copy what they keep.
std::string_view nonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

}  // namespace

std::string currentLocaleIdentifier() {
  std::string_view raw;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    raw = nonEmptyEnv(name);
    if (!raw.empty()) break;
  }
  std::string id(raw);
  auto dot = id.find('.');
  if (dot != std::string::npos) {
    auto at = id.find('@', dot);
    id.erase(dot, at == std::string::npos ? std::string::npos : at - dot);
  }
  if (id.empty() || id == "C" || id == "POSIX") return "en_US_POSIX";
  return id;
}

std::string languageOf(std::string_view localeIdentifier) {
  // Without a separator `end` is npos and the whole text is kept.
  auto end = localeIdentifier.find_first_of("_-@.");
  return std::string(localeIdentifier.substr(0, end));
}

std::vector<std::string> preferredLanguages() {
  std::vector<std::string> out;
  std::string_view list = nonEmptyEnv("LANGUAGE");
  while (!list.empty()) {
    auto colon = list.find(':');
    std::string_view piece = list.substr(0, colon);
    if (!piece.empty()) out.emplace_back(piece);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  if (out.empty()) out.push_back(languageOf(currentLocaleIdentifier()));
  return out;
}

bool localeExists(const std::string& name) {
  locale_t loc = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (!loc) return false;
  freelocale(loc);
  return true;
}

}  // namespace platform
