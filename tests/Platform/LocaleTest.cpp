/*
 * Checks how the locale identifier and the language list follow from the environment. Each case
 * sets or clears all four variables, so the settings of the machine running the tests have no
 * influence. A last test asks whether given locales exist.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "Platform/Locale.h"
#include "support/ScopedEnv.h"

namespace {

// Sets the locale variables for one case (a missing name is cleared) and restores them after.
class LocaleEnv {
 public:
  explicit LocaleEnv(const std::map<std::string, std::optional<std::string>>& values) {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      const auto it = values.find(kNames[i]);
      // An absent name clears the variable, while an empty string sets it to empty; the cases need
      // both.
      vars_[i].emplace(kNames[i], it != values.end() && it->second ? it->second->c_str() : nullptr);
    }
  }

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  // The optionals leave the slots empty until the constructor's loop fills each with its name and
  // value.
  std::optional<testing_support::ScopedEnv> vars_[std::size(kNames)];
};

TEST(Locale, IdentifierAndLanguages) {
  struct Case {
    std::map<std::string, std::optional<std::string>> env;
    std::string identifier;
    std::vector<std::string> languages;
  };
  // LC_ALL outranks LC_MESSAGES, which outranks LANG, and an empty value counts as unset. The
  // codeset is dropped but the modifier stays: de_DE.UTF-8@euro becomes de_DE@euro. LANGUAGE
  // changes the list alone, and its empty items are skipped.
  const Case cases[] = {
      {{{"LANG", "vi_VN.UTF-8"}}, "vi_VN", {"vi"}},
      {{{"LANG", "vi_VN.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8@euro"}}, "de_DE@euro", {"de"}},
      {{{"LANG", "vi_VN"}, {"LC_MESSAGES", "de_DE"}, {"LC_ALL", "fr_FR.UTF-8"}}, "fr_FR", {"fr"}},
      {{{"LANG", "vi_VN"}, {"LC_ALL", ""}}, "vi_VN", {"vi"}},
      {{{"LANG", "C.UTF-8"}}, "en_US_POSIX", {"en"}},
      {{{"LANG", "POSIX"}}, "en_US_POSIX", {"en"}},
      {{}, "en_US_POSIX", {"en"}},
      {{{"LANG", "vi_VN.UTF-8"}, {"LANGUAGE", "vi:en_US::fr"}}, "vi_VN", {"vi", "en_US", "fr"}},
      {{{"LANG", "sr_RS@latin"}, {"LANGUAGE", ""}}, "sr_RS@latin", {"sr"}},
  };
  for (const auto& c : cases) {
    // This must stay alive through both checks, since its end restores the variables.
    LocaleEnv env(c.env);
    EXPECT_EQ(platform::currentLocaleIdentifier(), c.identifier) << c.identifier;
    EXPECT_EQ(platform::preferredLanguages(), c.languages) << c.identifier;
  }
}

TEST(Locale, KnowsWhichLocalesExist) {
  EXPECT_TRUE(platform::localeExists("C"));
  EXPECT_TRUE(platform::localeExists("C.UTF-8"));
  EXPECT_FALSE(platform::localeExists("xx_NOWHERE.UTF-8"));
}

}  // namespace
