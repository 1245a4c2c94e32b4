#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Platform/TrashFolders.h"
#include "support/MountInfo.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;
using testing_support::TempHome;

// The one rule for "a Trash folder of this user", by path: the home Trash as named and through a
// link, a mount's .Trash-$uid and .Trash/$uid at its top, and nothing else that only bears a name.
TEST(TrashFolders, TellsTheUsersTrashFoldersByPath) {
  TempHome home;
  const fs::path volume = home.work() / "volume";
  fs::create_directories(home.root() / "data");
  fs::create_directory_symlink(home.root() / "data", home.root() / "data-link");
  ::setenv("XDG_DATA_HOME", (home.root() / "data-link").c_str(), 1);  // restored
  fs::create_directories(home.root() / "data/Trash");
  const platform::MountTable mounts =
      platform::MountTable::parse(testing_support::mountinfoWith(volume.string()));
  const platform::TrashFolders trashes(mounts);
  const std::string uid = std::to_string(::geteuid());
  using Kind = platform::TrashFolders::Kind;
  struct Case {
    fs::path folder;
    Kind kind;
  };
  const Case cases[] = {
      {home.work().parent_path() / "data-link/Trash", Kind::home},
      {home.root() / "data/Trash", Kind::home},
      {volume / (".Trash-" + uid), Kind::own},
      {volume / ".Trash" / uid, Kind::shared},
      // Named like a Trash away from a mount's top: ordinary folders, walked and movable.
      {volume / "ana" / uid, Kind::none},
      {volume / "ana/.Trash" / uid, Kind::none},
      {volume / "copied" / (".Trash-" + uid), Kind::none},
      {volume / ".Trash-0000", Kind::none},
      {volume / ".Trash", Kind::none},
      {volume, Kind::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const platform::TrashFolders::Named named = trashes.named(c.folder.string());
    EXPECT_EQ(named.kind, c.kind);
    if (c.kind == Kind::own || c.kind == Kind::shared) {
      EXPECT_EQ(named.top, volume.string());
      EXPECT_EQ(trashes.pathAt(named.top, c.kind), c.folder.string());
    }
    EXPECT_EQ(trashes.holds((c.folder / "files/x.txt").string()), c.kind != Kind::none);
  }
}

// Anyone's Trash, by path: a home's .local/share/Trash wherever the home lies, and .Trash-<uid>
// or .Trash (with its <uid> folders) at a mount's top, whatever the uid; names alone elsewhere
// are ordinary folders.
TEST(TrashFolders, TellsAnyonesTrashFoldersByPath) {
  TempHome home;
  const fs::path volume = home.work() / "volume";
  const platform::MountTable mounts =
      platform::MountTable::parse(testing_support::mountinfoWith(volume.string()));
  const platform::TrashFolders trashes(mounts);
  const std::string other = std::to_string(::geteuid() + 1);
  struct Case {
    fs::path path;
    bool anyones;
  };
  const Case cases[] = {
      {volume / (".Trash-" + other), true},
      {volume / (".Trash-" + other) / "files/x.txt", true},
      {volume / ".Trash-0", true},
      {volume / ".Trash" / other / "files", true},
      {volume / ".Trash", true},
      {"/home/bo/.local/share/Trash", true},
      {"/home/bo/.local/share/Trash/files/a", true},
      {volume / "home/ana/.local/share/Trash/info", true},
      {volume, false},
      {volume / ".Trash-", false},
      {volume / ".Trash-1x", false},
      {volume / ".Trashcan", false},
      {volume / "copied" / (".Trash-" + other), false},
      {volume / "copied/.Trash" / other, false},
      {"/home/bo/.local/share", false},
      {"/home/bo/.local/share/Trash2", false},
      {"/home/bo/share/Trash", false},
      {"/home/bo/Trash", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(trashes.holdsAnyones(c.path.string()), c.anyones);
  }
}
