/*
 * Checks how the photo library folder is chosen. The first two tests parse user-dirs text given as
 * a string, with the home folder as an argument, so they touch no files. The last one goes through
 * the whole choice in a temporary home: the environment variable first, then user-dirs.dirs, then
 * Pictures.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Platform/PicturesFolder.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempHome;

TEST(PicturesFolder, UserDirsLinesAreReadAsXdgUserDirsWritesThem) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::string> dir;
  } cases[] = {
      {"home relative", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u/Bilder"},
      {"absolute", "# comment\nXDG_PICTURES_DIR=\"/data/photos\"\n", "/data/photos"},
      {"escaped quote", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"", "/home/u/My \"Pics\""},
      {"home itself", "XDG_PICTURES_DIR=\"$HOME/\"", "/home/u"},
      {"spaces around", "  XDG_PICTURES_DIR = \"$HOME/P\"  ", "/home/u/P"},
      {"last line wins", "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"", "/b"},
      {"relative value ignored", "XDG_PICTURES_DIR=\"Pictures\"", std::nullopt},
      {"unquoted ignored", "XDG_PICTURES_DIR=$HOME/P", std::nullopt},
      {"other keys only", "XDG_MUSIC_DIR=\"$HOME/Music\"", std::nullopt},
      {"prefix of another key", "XDG_PICTURES_DIRS=\"/x\"", std::nullopt},
  };
  // The home folder is passed with a trailing slash, yet "$HOME/Bilder" must give "/home/u/Bilder"
  // with a single one.
  for (const Case& c : cases)
    EXPECT_EQ(platform::picturesDirFromUserDirs(c.text, "/home/u/"), c.dir) << c.name;
}

TEST(PicturesFolder, OtherUserFoldersAreReadByTheirKey) {
  // The last line's key merely begins with XDG_DOWNLOAD_DIR. Were it taken for that key, "/x"
  // would win as the later line.
  const char* text =
      "XDG_DOWNLOAD_DIR=\"$HOME/Tải "
      "xuống\"\nXDG_DESKTOP_DIR=\"/srv/desk\"\nXDG_DOWNLOAD_DIRS=\"/x\"\n";
  EXPECT_EQ(platform::userDirFromUserDirs(text, "XDG_DOWNLOAD_DIR", "/home/u"),
            "/home/u/Tải xuống");
  EXPECT_EQ(platform::userDirFromUserDirs(text, "XDG_DESKTOP_DIR", "/home/u"), "/srv/desk");
  EXPECT_EQ(platform::userDirFromUserDirs(text, "XDG_DOCUMENTS_DIR", "/home/u"), std::nullopt);
}

TEST(PicturesFolder, TheOverrideThenUserDirsThenPictures) {
  TempHome home;
  const char* const variable = "ZWILBRUMO_PHOTOS_LIBRARY";
  // Clears a value the test may have been started with, which would hide the two fallbacks.
  ScopedEnv unset(variable, nullptr);
  EXPECT_EQ(platform::photoLibraryFolder(), (home.root() / "home/Pictures").string());

  testing_support::writeFile(home.root() / "home/.config/user-dirs.dirs",
                             "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
  EXPECT_EQ(platform::photoLibraryFolder(), (home.root() / "home/Fotos").string());

  {
    ScopedEnv set(variable, "/srv/library");
    EXPECT_EQ(platform::photoLibraryFolder(), "/srv/library");
  }
  // An empty variable counts as not set, so the choice falls through to user-dirs.dirs.
  ScopedEnv empty(variable, "");
  EXPECT_EQ(platform::photoLibraryFolder(), (home.root() / "home/Fotos").string());
}

}  // namespace
