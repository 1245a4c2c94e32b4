#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Platform/UserFolders.h"
#include "support/ScopedEnv.h"

using EnvVar = testing_support::ScopedEnv;

TEST(UserFolders, HomeComesFromTheEnvironmentElseThePasswordDatabase) {
  {
    EnvVar home("HOME", "/somewhere/else");
    EXPECT_EQ(platform::homeFolder(), "/somewhere/else");
  }
  const passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  std::string expected = pw->pw_dir;
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    EnvVar home("HOME", value);
    EXPECT_EQ(platform::homeFolder(), expected);
  }
  EXPECT_EQ(platform::homeFolderOf(pw->pw_name), expected);
  EXPECT_EQ(platform::homeFolderOf("zwil-no-such-user"), std::nullopt);
}

TEST(UserFolders, AppDataAndTemporaryFolders) {
  EXPECT_EQ(platform::appDataFolders("/home/u"),
            (std::vector<std::string>{"/home/u/Library", "/home/u/.local", "/home/u/.config",
                                      "/home/u/.cache"}));
  {
    EnvVar tmp("TMPDIR", "/scratch/me");
    EXPECT_EQ(platform::userTemporaryFolder(), "/scratch/me");
  }
  EnvVar tmp("TMPDIR", nullptr);
  EXPECT_EQ(platform::userTemporaryFolder(), "/tmp");
}

TEST(UserFolders, XdgFoldersTakeOnlyAbsoluteValues) {
  struct Case {
    const char* variable;
    std::string (*folder)();
    const char* fallback;
  };
  const Case cases[] = {
      {"XDG_DATA_HOME", platform::dataHome, "/home/me/.local/share"},
      {"XDG_CONFIG_HOME", platform::configHome, "/home/me/.config"},
      {"XDG_STATE_HOME", platform::stateHome, "/home/me/.local/state"},
  };
  EnvVar home("HOME", "/home/me/");
  for (const Case& c : cases) {
    {
      EnvVar set(c.variable, "/elsewhere/xdg");
      EXPECT_EQ(c.folder(), "/elsewhere/xdg") << c.variable;
    }
    for (const char* ignored : {"relative/xdg", "", static_cast<const char*>(nullptr)}) {
      EnvVar set(c.variable, ignored);
      EXPECT_EQ(c.folder(), c.fallback) << c.variable << " = " << (ignored ? ignored : "(unset)");
    }
  }
}

// "~" stands for the home folder only at the start of a path and only as a whole folder: the
// copies a duplicate finder puts side by side often live beside home or hold a copy of it.
TEST(UserFolders, HomeAsTildeOnlyForALeadingWholeHomeFolder) {
  struct Case {
    const char* home;
    const char* path;
    const char* shown;
  };
  const Case cases[] = {
      {"/home/ana", "/home/ana", "~"},                              // home itself
      {"/home/ana", "/home/ana/Photos/a.jpg", "~/Photos/a.jpg"},    // under home
      {"/home/ana", "/home/anabel/Photos", "/home/anabel/Photos"},  // a sibling sharing the prefix
      {"/home/ana", "/media/backup/home/ana/x",
       "/media/backup/home/ana/x"},                               // home inside another path
      {"/home/ana", "/home/ana/x/home/ana/y", "~/x/home/ana/y"},  // only the leading one
      {"/home/ana/", "/home/ana/Photos", "~/Photos"},             // a trailing slash in $HOME
      {"/home/ana//", "/home/ana", "~"},
      {"/home/ana/", "/home/anabel", "/home/anabel"},
      {"/home/ana", "/home", "/home"},  // above home
      {"/home/ana", "relative/home/ana", "relative/home/ana"},
      {"/home/ana", "", ""},
      {"/", "/etc/hosts", "/etc/hosts"},  // home "/" writes no "~"
  };
  for (const Case& c : cases) {
    EnvVar home("HOME", c.home);
    EXPECT_EQ(platform::homeAsTilde(c.path), c.shown) << c.home << " " << c.path;
  }
}
