#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "Platform/Locale.h"

namespace {

// Sets the locale variables for one case and restores them afterwards.
class LocaleEnv {
 public:
  explicit LocaleEnv(const std::map<std::string, std::optional<std::string>>& values) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      apply(name, values.contains(name) ? values.at(name) : std::nullopt);
    }
  }
  ~LocaleEnv() {
    for (const auto& [name, value] : saved_) apply(name, value);
  }

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(Locale, IdentifierAndLanguages) {
  struct Case {
    std::map<std::string, std::optional<std::string>> env;
    std::string identifier;
    std::vector<std::string> languages;
  };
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
