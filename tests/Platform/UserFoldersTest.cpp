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
