/*
 * Runs the sample tool as a child process under a Vietnamese locale and checks that it restarts
 * itself in English while handing the user's own locale on in OSTRA_USER_LOCALE and
 * OSTRA_USER_LANGS. vietnameseUser() supplies the starting environment, and environmentOf()
 * returns what the tool's "environment" action reports about its arguments, variables and
 * languages. The later tests cover values set beforehand and the four-word marker that stops a
 * second restart.
 */
#include <gtest/gtest.h>

#include "OstraCore/JSONValue.h"
#include "Platform/Locale.h"
#include "support/Subprocess.h"

using ostra::JSONValue;
using testing_support::ProcessOptions;
using testing_support::runProcess;

namespace {

const std::string kSampleTool = ZWIL_BINARY_DIR "/tests/ostra_sample_tool";

// A user with a Vietnamese desktop, before the tool touches anything.
ProcessOptions vietnameseUser() {
  ProcessOptions o;
  // LC_ALL and LC_MESSAGES outrank LANG, so a value from the shell that runs the tests would hide
  // the Vietnamese one; they are therefore given no value here.
  o.env = {{"LANG", "vi_VN.UTF-8"},       {"LC_ALL", std::nullopt},
           {"LC_MESSAGES", std::nullopt}, {"LANGUAGE", "vi:en"},
           {"OSTRA_USER_LOCALE", std::nullopt}, {"OSTRA_USER_LANGS", std::nullopt}};
  return o;
}

JSONValue environmentOf(std::vector<std::string> extra, const ProcessOptions& options) {
  std::vector<std::string> argv{kSampleTool, "environment", "--json"};
  // The extra words go after "--json", at the end of the command line, which is where the marker
  // test needs them.
  argv.insert(argv.end(), extra.begin(), extra.end());
  auto r = runProcess(argv, options);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return *JSONValue::parse(r.out).member("data");
}

std::string englishLocale() {
  // The lookup runs in the test process, so the expected name follows the locales installed on
  // this machine.
  return platform::localeExists("en_US.UTF-8") ? "en_US.UTF-8" : "C.UTF-8";
}

TEST(EnglishForAgents, ReExecutesOnceInEnglishKeepingTheUsersLocale) {
  JSONValue env = environmentOf({}, vietnameseUser());
  // The reported command line is the one the user typed, without the marker words.
  EXPECT_EQ(*env.member("argv"), JSONValue::array({kSampleTool, "environment", "--json"}));
  // The codeset is cut off, "vi_VN.UTF-8" to "vi_VN", and the colons of LANGUAGE become commas,
  // "vi:en" to "vi,en".
  EXPECT_EQ(*env.member("OSTRA_USER_LOCALE"), JSONValue("vi_VN"));
  EXPECT_EQ(*env.member("OSTRA_USER_LANGS"), JSONValue("vi,en"));
  EXPECT_EQ(*env.member("userLocale"), JSONValue("vi_VN"));
  EXPECT_EQ(*env.member("userLanguages"), JSONValue::array({"vi", "en"}));
  EXPECT_EQ(*env.member("LANGUAGE"), JSONValue("en"));
  EXPECT_EQ(*env.member("LC_ALL"), JSONValue(englishLocale()));
}

TEST(EnglishForAgents, NoArgumentsStillShowsTheUsage) {
  auto r = runProcess({kSampleTool}, vietnameseUser());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("sample \u2014 commands:\n")) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST(EnglishForAgents, KeepsValuesAlreadySet) {
  struct Case {
    std::optional<std::string> langs;
    JSONValue languages;
  };
  // Empty fields between commas are dropped, so ",,fr" yields the single language "fr".
  const Case cases[] = {
      {"vi,en,,", JSONValue::array({"vi", "en"})},
      {",,fr", JSONValue::array({"fr"})},
      {"", JSONValue::array()},
  };
  for (const auto& c : cases) {
    ProcessOptions o = vietnameseUser();
    o.env["OSTRA_USER_LOCALE"] = "fr_FR";
    o.env["OSTRA_USER_LANGS"] = c.langs;
    JSONValue env = environmentOf({}, o);
    EXPECT_EQ(*env.member("OSTRA_USER_LOCALE"), JSONValue("fr_FR"));
    // The variable itself is passed on unchanged, stray commas included; only the list read from
    // it is tidied.
    EXPECT_EQ(*env.member("OSTRA_USER_LANGS"), JSONValue(*c.langs));
    EXPECT_EQ(*env.member("userLocale"), JSONValue("fr_FR"));
    EXPECT_EQ(*env.member("userLanguages"), c.languages) << *c.langs;
  }
}

TEST(EnglishForAgents, AMarkedCommandLineIsNotReExecuted) {
  // With the tool's own name in front, these words end the command line as the marker. They are
  // removed before the arguments are read, so argv shows only the action and its flag.
  JSONValue env = environmentOf({"-AppleLanguages", "(en)", "-AppleLocale", "en_US"}, vietnameseUser());
  EXPECT_EQ(*env.member("argv"), JSONValue::array({kSampleTool, "environment", "--json"}));
  EXPECT_TRUE(env.member("OSTRA_USER_LOCALE")->isNull());  // set only by a re-executing parent
  EXPECT_TRUE(env.member("OSTRA_USER_LANGS")->isNull());
  // The current locale, which is now the English one.
  EXPECT_EQ(*env.member("userLocale"),
            JSONValue(platform::localeExists("en_US.UTF-8") ? "en_US" : "en_US_POSIX"));
  EXPECT_EQ(*env.member("userLanguages"), JSONValue::array({"en"}));
}

TEST(EnglishForAgents, FewerThanFiveWordsAreNeverTheMarker) {
  // argv[0] itself is "-AppleLanguages": four words that look like the marker. The tool must
  // re-execute and then read "(en)" as an action name.
  auto bash = testing_support::findInPath("bash");
  ASSERT_TRUE(bash);
  // bash takes the word after the script as $0, here the tool's path, and "exec -a" starts that
  // program under another argv[0].
  auto r = runProcess({*bash, "-c", "exec -a -AppleLanguages \"$0\" '(en)' -AppleLocale en_US", kSampleTool},
                      vietnameseUser());
  EXPECT_EQ(r.exitCode, 1);
  // Reaching this message shows that "(en)" was taken as the action and "-AppleLocale" as an
  // option without its two dashes.
  EXPECT_EQ(r.err, "error: Unexpected argument '-AppleLocale'. Use --key value.\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
