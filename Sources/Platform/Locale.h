#pragma once
// The user's locale and languages as the environment gives them (LC_ALL, LC_MESSAGES, LANG,
// LANGUAGE). Reads the environment on every call; thread-safe as long as nobody changes the
// environment meanwhile.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The first non-empty of LC_ALL, LC_MESSAGES and LANG, without its encoding ("vi_VN.UTF-8" ->
// "vi_VN", "de_DE.UTF-8@euro" -> "de_DE@euro"). The C locale (also "C.UTF-8", "POSIX" and no
// variable at all) is "en_US_POSIX".
std::string currentLocaleIdentifier();

// The language part of a locale identifier: "vi_VN" -> "vi", "en_US_POSIX" -> "en".
std::string languageOf(std::string_view localeIdentifier);

// The pieces of LANGUAGE (colon-separated, empty pieces dropped) when it has any; else the
// language of the current locale.
std::vector<std::string> preferredLanguages();

// True when the C library can load the named locale ("en_US.UTF-8").
bool localeExists(const std::string& name);

}  // namespace platform
