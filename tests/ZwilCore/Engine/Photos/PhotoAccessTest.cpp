/*
 * Checks when the photo library may be used and what the user is told when it may not. Each test
 * works in a temporary home, arranges the grant file, the library folder or the environment, and
 * calls ensureAccess through a helper that turns a refusal into its message. The tests cover the
 * recorded grant and the prompt, the place where a grant can be written by hand, folder
 * permissions, and a library that does not exist.
 */
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "PhotoFixtures.h"
#include "Platform/LinuxWording.h"
#include "Platform/PhotoGrant.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
#include "support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using namespace zwil;
using platform::PhotoAccess;
using testing_support::PhotoHome;

const std::string kLimited(platform::LinuxWording::kPhotosLimited.linuxText);
const std::string kDenied(platform::LinuxWording::kPhotosDenied.linuxText);

// The message ensureAccess ends with; empty when it returns.
std::string outcome(const PhotoLibrary::PhotoQuestions& questions) {
  // An exception of another type is not caught here, so it fails the test instead of passing for a
  // refusal.
  try {
    PhotoLibrary::ensureAccess(questions);
    return "";
  } catch (const ZwilError& e) {
    return e.what();
  }
}

// A recorded answer is final, even one that is not a known word, which counts as denied. The
// prompt is consulted just when no file exists, and its answer is then written with a line break.
// The rows that start with a file expect the same bytes back without one, which shows the file was
// not rewritten.
TEST(PhotoAccess, TheGrantFileDecidesAndOnlyAnInstalledPromptAsks) {
  PhotoHome photos;
  PhotoLibrary::PhotoQuestions questions;
  struct Case {
    const char* name;
    std::optional<std::string> grant;   // nothing: no file
    std::optional<PhotoAccess> prompt;  // nothing: no prompt installed
    std::string message;
    std::optional<std::string> recorded;  // the file afterwards
  } cases[] = {
      {"authorized", "authorized", std::nullopt, "", "authorized"},
      {"limited counts as none", "limited", std::nullopt, kLimited, "limited"},
      {"denied", "denied", std::nullopt, kDenied, "denied"},
      {"restricted", "restricted", std::nullopt, kDenied, "restricted"},
      {"garbage", "\x01\x02 whatever", std::nullopt, kDenied, "\x01\x02 whatever"},
      {"not determined, nobody to ask", std::nullopt, std::nullopt, kDenied, std::nullopt},
      {"asked: allowed", std::nullopt, PhotoAccess::authorized, "", "authorized\n"},
      {"asked: not allowed", std::nullopt, PhotoAccess::denied, kDenied, "denied\n"},
      {"asked: limited after the prompt", std::nullopt, PhotoAccess::limited, kLimited, "limited\n"},
      {"a prompt is not asked once answered", "denied", PhotoAccess::authorized, kDenied, "denied"},
  };
  for (const Case& c : cases) {
    // The previous row may have left a grant, either its own or one recorded from the prompt.
    // Removing a file that is not there is no error.
    fs::remove(platform::photoGrantFile());
    if (c.grant) testing_support::writeFile(platform::photoGrantFile(), *c.grant);
    int asked = 0;
    if (c.prompt) {
      questions.access = [&, answer = *c.prompt] {
        ++asked;
        return answer;
      };
    } else {
      // The questions object outlives the row, so an earlier prompt must be cleared: it would
      // answer where nobody should be asked, and it refers to a counter that no longer exists.
      questions.access = {};
    }
    EXPECT_EQ(outcome(questions), c.message) << c.name;
    // One call is expected when a prompt is installed and no grant exists, and none otherwise.
    EXPECT_EQ(asked, c.prompt && !c.grant ? 1 : 0) << c.name;
    const bool exists = fs::exists(platform::photoGrantFile());
    EXPECT_EQ(exists, c.recorded.has_value()) << c.name;
    if (exists && c.recorded) {
      EXPECT_EQ(testing_support::readFile(platform::photoGrantFile()), *c.recorded) << c.name;
    }
  }
}

// Follows the refusal's own advice: the place it names, shortened to ~ inside the home, must be
// the place where a written grant is then honoured.
TEST(PhotoAccess, WithoutADisplayTheRefusalSaysWhereToRecordTheGrantAndThatWorks) {
  PhotoHome photos;
  const fs::path home = photos.home.root() / "home";
  struct Case {
    const char* name;
    std::optional<fs::path> configHome;  // nothing: XDG_CONFIG_HOME unset
    std::string shown;                   // the place the message names
  } cases[] = {
      {"the usual place", std::nullopt, "~/.config/app.velmora.zwilbrumo/photos-access"},
      {"configuration in the home", home / "conf", "~/conf/app.velmora.zwilbrumo/photos-access"},
      {"configuration elsewhere", photos.home.root() / "etc",
       (photos.home.root() / "etc/app.velmora.zwilbrumo/photos-access").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScopedEnv config("XDG_CONFIG_HOME",
                                      c.configHome ? c.configHome->c_str() : nullptr);
    // This must come after the environment is set, since the location of the grant file depends on
    // XDG_CONFIG_HOME.
    fs::remove(platform::photoGrantFile());  // not determined, and nobody here to ask
    const std::string message = outcome({});
    EXPECT_NE(message.find("with no display: write the word authorized into " + c.shown + ")"),
              std::string::npos)
        << message;
    // Doing what it says grants access.
    const fs::path file = c.shown.starts_with("~/") ? home / c.shown.substr(2) : fs::path(c.shown);
    testing_support::writeFile(file, "authorized\n");
    EXPECT_EQ(outcome({}), "");
    fs::remove(file);
  }
}

// A library folder the user cannot read and change is restricted whatever the grant says, and the
// refusal names the folder's permissions, the real cause, not the grant.
TEST(PhotoAccess, ALibraryTheUserCannotChangeIsRestrictedWhateverTheGrant) {
  PhotoHome photos;
  const fs::path elsewhere = photos.home.root() / "elsewhere/Photos";
  fs::create_directories(elsewhere);
  struct Case {
    const char* name;
    std::optional<fs::path> library;  // nothing: the home's Pictures folder
    fs::perms perms;
    std::string shown;  // the folder the message names
  } cases[] = {
      {"readable, not writable", std::nullopt, fs::perms::owner_read | fs::perms::owner_exec,
       "~/Pictures"},
      {"neither, outside the home", elsewhere, fs::perms::none, elsewhere.string()},
  };
  // Permission bits do not hold back root, so the checks run as an ordinary user, who must first
  // be given the tree to be able to change the folder's mode. The second folder has to exist by
  // now to be included.
  testing_support::handOver(photos.home.root().string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScopedEnv library("ZWILBRUMO_PHOTOS_LIBRARY",
                                       c.library ? c.library->c_str() : nullptr);
    const fs::path folder = c.library ? *c.library : photos.library;
    const std::string result = testing_support::runAsUnprivileged([&]() -> std::string {
      // Access is granted while the folder is still usable, so the refusal after the mode change
      // can come from the permissions alone.
      if (outcome({}) != "") return "granted library refused";
      // Replaces the whole mode instead of removing single bits, so the folder ends up with
      // exactly the row's permissions.
      fs::permissions(folder, c.perms);
      if (PhotoLibrary::accessStatus() != PhotoAccess::restricted) return "not restricted";
      const std::string expected =
          "ZwilBrumo needs access to your photo library: give ZwilBrumo access through the "
          "folder's permissions (" +
          c.shown + " must be readable and writable by you).";
      if (outcome({}) != expected) return "message: " + outcome({});
      return "";
    });
    EXPECT_EQ(result, "");
  }
}

// A library folder that does not exist is named as missing; nothing is asked about it and nothing
// recorded, whatever the grant.
TEST(PhotoAccess, AMissingLibraryIsNamedAndNothingIsAsked) {
  // The prompt here would grant access, so if it were consulted the counter and a newly written
  // grant file would both show it.
  PhotoHome photos;
  fs::remove_all(photos.library);
  int asked = 0;
  PhotoLibrary::PhotoQuestions questions;
  questions.access = [&] {
    ++asked;
    return PhotoAccess::authorized;
  };
  for (std::optional<std::string> grant : {std::optional<std::string>(), std::optional<std::string>("denied")}) {
    SCOPED_TRACE(grant.value_or("no grant"));
    fs::remove(platform::photoGrantFile());
    if (grant) testing_support::writeFile(platform::photoGrantFile(), *grant);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // a prefix; the text after the bracket is left open.
    EXPECT_EQ(outcome(questions).rfind("Photo library not found: " + PhotoLibrary::libraryFolder() + " (", 0), 0u)
        << outcome(questions);
    EXPECT_EQ(asked, 0);
    // The file is neither created nor removed: absent stays absent, and a denied grant stays in
    // place.
    EXPECT_EQ(fs::exists(platform::photoGrantFile()), grant.has_value());
  }
}

TEST(PhotoAccess, TheAlbumNameIsExact) {
  EXPECT_EQ(PhotoLibrary::albumName, "ZwilBrumo \xe2\x80\x93 Duplicates");
  // The length is in bytes: the dash takes three, so 22 characters make 24.
  EXPECT_EQ(PhotoLibrary::albumName.size(), 24u);
}

}  // namespace
