#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Trash.h"
#include "support/AsUser.h"
#include "support/InChild.h"
#include "support/MountNamespace.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;
using testing_support::modeOf;
using testing_support::readFile;
using testing_support::TempHome;
using testing_support::writeFile;

namespace {

fs::path homeTrash() { return fs::path(platform::homeTrashDir()); }

std::string infoOf(const fs::path& trashed) {
  return readFile(trashed.parent_path().parent_path() / "info" / (trashed.filename().string() + ".trashinfo"));
}

// The Path= line of a .trashinfo, and whether the rest of it has the required shape.
std::string pathLine(const std::string& info) {
  static const std::regex shape(
      "\\[Trash Info\\]\nPath=([^\n]*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
  std::smatch m;
  if (!std::regex_match(info, m, shape)) return "<malformed: " + info + ">";
  return m[1];
}

// Each .trashinfo of the home trash with its text, by name.
std::map<std::string, std::string> infoFiles() {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(homeTrash() / "info", ec))
    out[e.path().filename().string()] = readFile(e.path());
  return out;
}

struct NameCase {
  const char* name;
  const char* encoded;
};

}  // namespace

TEST(Trash, HomeTrashLayoutAndEncodedPaths) {
  TempHome home;
  const NameCase cases[] = {
      {"plain.txt", "plain.txt"},
      {"with space.txt", "with%20space.txt"},
      {"100% sure.txt", "100%25%20sure.txt"},
      {"Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t.jpg", "Ti%E1%BA%BFng%20Vi%E1%BB%87t.jpg"},
      {"a#b?c&d=e+f.txt", "a%23b%3Fc%26d%3De%2Bf.txt"},
      {"new\nline", "new%0Aline"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = home.work() / "sub dir" / c.name;
    writeFile(file, c.name);
    const fs::path trashed = platform::trashItem(file.string());
    EXPECT_EQ(trashed, homeTrash() / "files" / c.name);
    EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
    EXPECT_EQ(readFile(trashed), c.name);
    EXPECT_EQ(pathLine(infoOf(trashed)), (home.work() / "sub%20dir").string() + "/" + c.encoded);
  }
  EXPECT_EQ(homeTrash().parent_path(), home.root() / "home/.local/share");
  for (const char* folder : {"", "files", "info"}) EXPECT_EQ(modeOf(homeTrash() / folder), 0700u) << folder;
}

TEST(Trash, SameNameTwiceGetsTwoEntriesAndNeverReplaces) {
  TempHome home;
  writeFile(home.work() / "one/a.txt", "first");
  writeFile(home.work() / "two/a.txt", "second");
  writeFile(home.work() / "three/a.txt", "third");
  writeFile(home.work() / "b", "mine");
  // An entry in files/ that has no .trashinfo still holds its name.
  writeFile(homeTrash() / "files/b", "orphan");

  const fs::path first = platform::trashItem((home.work() / "one/a.txt").string());
  const fs::path second = platform::trashItem((home.work() / "two/a.txt").string());
  const fs::path third = platform::trashItem((home.work() / "three/a.txt").string());
  const fs::path b = platform::trashItem((home.work() / "b").string());

  EXPECT_EQ(first.filename(), "a.txt");
  EXPECT_EQ(second.filename(), "a.2.txt");
  EXPECT_EQ(third.filename(), "a.3.txt");
  EXPECT_EQ(b.filename(), "b.2");
  EXPECT_EQ(readFile(first), "first");
  EXPECT_EQ(readFile(second), "second");
  EXPECT_EQ(readFile(third), "third");
  EXPECT_EQ(readFile(b), "mine");
  EXPECT_EQ(readFile(homeTrash() / "files/b"), "orphan");
  EXPECT_EQ(pathLine(infoOf(second)), (home.work() / "two/a.txt").string());
  EXPECT_FALSE(fs::exists(homeTrash() / "info/b.trashinfo"));
}

// One Trash object moving many items of one name: each gets the next free name, a name another
// program takes meanwhile is passed over, and the caller hears of each name before its
// .trashinfo exists (the last one heard is where the item went).
TEST(Trash, ItemsOfOneNameTakeTheNextFreeNames) {
  TempHome home;
  platform::Trash trash;
  std::vector<std::string> names;
  for (int i = 0; i < 5; ++i) {
    const fs::path folder = home.work() / ("d" + std::to_string(i));
    writeFile(folder / "a.txt", std::to_string(i));
    if (i == 3)
      writeFile(homeTrash() / "info/a.4.txt.trashinfo", "[Trash Info]\nPath=/elsewhere/a.txt\n");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstatat(fd, "a.txt", &st, AT_SYMLINK_NOFOLLOW), 0);
    std::vector<std::string> heard;
    const std::string trashed =
        trash
            .put({fd, "a.txt", (folder / "a.txt").string(), st.st_dev, st.st_ino},
                 [&](const std::string& at) {
                   EXPECT_FALSE(fs::exists(homeTrash() / "info" /
                                           (fs::path(at).filename().string() + ".trashinfo")))
                       << at;
                   heard.push_back(at);
                 })
            .path;
    ::close(fd);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), trashed);
    EXPECT_EQ(readFile(trashed), std::to_string(i));
    names.push_back(fs::path(trashed).filename().string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "a.2.txt", "a.3.txt", "a.5.txt", "a.6.txt"}));

  // A caller that refuses the name: nothing is written and the item stays.
  writeFile(home.work() / "e/a.txt", "stays");
  const int fd = ::open((home.work() / "e").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st {};
  ASSERT_EQ(::fstatat(fd, "a.txt", &st, AT_SYMLINK_NOFOLLOW), 0);
  EXPECT_THROW(trash.put({fd, "a.txt", (home.work() / "e/a.txt").string(), st.st_dev, st.st_ino},
                         [](const std::string&) { throw std::runtime_error("refused"); }),
               std::runtime_error);
  ::close(fd);
  EXPECT_EQ(readFile(home.work() / "e/a.txt"), "stays");
  EXPECT_FALSE(fs::exists(homeTrash() / "info/a.7.txt.trashinfo"));
}

TEST(Trash, LongNameIsShortenedForItsInfoFile) {
  TempHome home;
  std::string name;
  while (name.size() < 250) name += "\xC3\xA9";  // é, two bytes: the cut must not split one
  name += ".jpg";
  ASSERT_LE(name.size(), 255u);
  writeFile(home.work() / name, "x");
  const fs::path trashed = platform::trashItem((home.work() / name).string());
  const std::string kept = trashed.filename().string();
  EXPECT_LE(kept.size() + 10, 255u);
  EXPECT_EQ(kept.substr(kept.size() - 4), ".jpg");
  EXPECT_EQ(kept.size() % 2, 0u);
  EXPECT_EQ(readFile(trashed), "x");
}

TEST(Trash, SymbolicLinkIsTrashedItself) {
  TempHome home;
  writeFile(home.work() / "target", "data");
  fs::create_symlink(home.work() / "target", home.work() / "link");
  const fs::path trashed = platform::trashItem((home.work() / "link").string());
  EXPECT_TRUE(fs::is_symlink(trashed));
  EXPECT_EQ(readFile(home.work() / "target"), "data");
}

TEST(Trash, RestorePutsBackAndRemovesInfoButNeverReplaces) {
  TempHome home;
  const fs::path file = home.work() / "photo.jpg";
  writeFile(file, "old");
  const fs::path trashed = platform::trashItem(file.string());
  const fs::path info = homeTrash() / "info/photo.jpg.trashinfo";
  ASSERT_TRUE(fs::exists(info));

  writeFile(file, "newer");
  try {
    platform::restoreItem(trashed.string(), file.string());
    FAIL() << "restored over an existing file";
  } catch (const platform::TrashError& e) {
    EXPECT_EQ(e.code(), EEXIST);
    EXPECT_EQ(std::string(e.what()), "Could not move photo.jpg back from the Trash: File exists.");
  }
  EXPECT_EQ(readFile(file), "newer");
  EXPECT_EQ(readFile(trashed), "old");
  EXPECT_TRUE(fs::exists(info));

  fs::remove(file);
  platform::restoreItem(trashed.string(), file.string());
  EXPECT_EQ(readFile(file), "old");
  EXPECT_FALSE(fs::exists(trashed));
  EXPECT_FALSE(fs::exists(info));
}

// An item is found for undo only through a small regular .trashinfo naming where it came from:
// up to 64 KiB is read, anything larger or of another kind is refused without waiting on it.
TEST(Trash, FindTrustsOnlyASmallRegularInfoNamingTheOriginal) {
  TempHome home;
  const fs::path file = home.work() / "a.txt";
  const std::string head = "[Trash Info]\nPath=" + file.string() + "\n";
  const auto padded = [&](std::size_t size) { return head + std::string(size - head.size(), '#'); };
  struct Case {
    const char* name;
    std::function<void(const fs::path& info)> write;
    bool found;
  };
  const Case cases[] = {
      {"as written by the move", [](const fs::path&) {}, true},
      {"64 KiB exactly", [&](const fs::path& info) { writeFile(info, padded(64 * 1024)); }, true},
      {"one byte over 64 KiB",
       [&](const fs::path& info) { writeFile(info, padded(64 * 1024 + 1)); }, false},
      {"another path",
       [](const fs::path& info) { writeFile(info, "[Trash Info]\nPath=/else/a.txt\n"); }, false},
      {"no Path= line", [](const fs::path& info) { writeFile(info, "[Trash Info]\n"); }, false},
      {"a FIFO",
       [](const fs::path& info) {
         fs::remove(info);
         ASSERT_EQ(::mkfifo(info.c_str(), 0600), 0);  // no writer: a blocking read would wait
       },
       false},
      {"a link to a good one",
       [&](const fs::path& info) {
         writeFile(home.work() / "good.trashinfo", head);
         fs::remove(info);
         fs::create_symlink(home.work() / "good.trashinfo", info);
       },
       false},
  };
  for (const Case& c : cases) {
    writeFile(file, "data");
    const fs::path trashed = platform::trashItem(file.string());
    const fs::path info = homeTrash() / "info" / (trashed.filename().string() + ".trashinfo");
    c.write(info);
    platform::Trash trash;
    EXPECT_EQ(trash.find(trashed.string(), file.string()).has_value(), c.found) << c.name;
    fs::remove(info);
    fs::remove(trashed);
  }
}

TEST(Trash, MissingItemFailsWithReason) {
  TempHome home;
  try {
    platform::trashItem((home.work() / "gone.txt").string());
    FAIL() << "trashed a missing file";
  } catch (const platform::TrashError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not move gone.txt to the Trash: No such file or directory.");
  }
  EXPECT_FALSE(fs::exists(homeTrash() / "info/gone.txt.trashinfo"));
}

TEST(Trash, UnusableHomeTrashLeavesTheFileInPlace) {
  TempHome home;
  const fs::path file = home.work() / "keep me.txt";
  writeFile(file, "data");
  fs::create_directories(home.root() / "home/.local/share");
  testing_support::handOver(home.work().string());
  // The home trash's parent belongs to root (or is read-only for the user): no Trash can be made.
  fs::permissions(home.root() / "home/.local/share", fs::perms::owner_read | fs::perms::owner_exec |
                                                         fs::perms::others_read | fs::perms::others_exec);
  const std::string result = testing_support::runAsUnprivileged([&]() -> std::string {
    try {
      platform::trashItem(file.string());
      return "trashed without a Trash";
    } catch (const platform::TrashError& e) {
      const std::string expected = "Could not move keep me.txt to the Trash: cannot create " +
                                   homeTrash().string() + " (Permission denied).";
      if (e.what() != expected) return std::string("message: ") + e.what();
    }
    return fs::exists(file) ? "" : "file is gone";
  });
  EXPECT_EQ(result, "");
}

// Per-volume trash: the same checks run on a real tmpfs mount, in a private mount namespace (as
// root, or as an ordinary user where user namespaces are allowed), once through trashItem and
// once through a Trash object given the mount table.
namespace {

// Moves a file to the Trash: through the process's mount table, or one with a declared mount.
using TrashAt = std::function<fs::path(const fs::path&)>;
using Check = std::function<std::string(const fs::path& volume, const TrashAt& trashAt)>;

TrashAt throughTable(platform::MountTable table) {
  auto trash = std::make_shared<platform::Trash>(std::move(table));
  return [trash](const fs::path& file) {
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (folder < 0 || ::fstatat(folder, file.filename().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      throw platform::TrashError("cannot look at " + file.string(), errno);
    try {
      const fs::path out =
          trash->put({folder, file.filename(), file.string(), st.st_dev, st.st_ino}).path;
      ::close(folder);
      return out;
    } catch (...) {
      ::close(folder);
      throw;
    }
  };
}

std::string trashOnVolume(const fs::path& volume, const fs::path& expectedTrash, const TrashAt& trashAt) {
  writeFile(volume / "sub/x y.txt", "vol");
  const fs::path trashed = trashAt((volume / "sub/x y.txt").string());
  if (trashed != expectedTrash / "files/x y.txt") return "trashed to " + trashed.string();
  if (readFile(trashed) != "vol") return "content changed";
  if (pathLine(infoOf(trashed)) != "sub/x%20y.txt") return "info: " + infoOf(trashed);
  if (fs::exists(volume / "sub/x y.txt")) return "original still there";
  if (fs::exists(homeTrash() / "files/x y.txt")) return "went to the home trash";
  platform::restoreItem(trashed.string(), (volume / "sub/x y.txt").string());
  if (readFile(volume / "sub/x y.txt") != "vol") return "restore failed";
  return "";
}

const std::string kUid = std::to_string(getuid());

const std::pair<const char*, Check> kVolumeCases[] = {
    {"own trash folder",
     [](const fs::path& v, const TrashAt& trashAt) {
       std::string r = trashOnVolume(v, v / (".Trash-" + kUid), trashAt);
       if (r.empty() && modeOf(v / (".Trash-" + kUid)) != 0700) r = "mode of .Trash-uid";
       return r;
     }},
    {"shared sticky .Trash",
     [](const fs::path& v, const TrashAt& trashAt) {
       fs::create_directory(v / ".Trash");
       fs::permissions(v / ".Trash", fs::perms::all | fs::perms::sticky_bit);
       // Only root's .Trash counts; an ordinary user running the tests owns this one.
       if (getuid() != 0) return trashOnVolume(v, v / (".Trash-" + kUid), trashAt);
       std::string r = trashOnVolume(v, v / ".Trash" / kUid, trashAt);
       if (r.empty() && fs::exists(v / (".Trash-" + kUid))) r = "also made .Trash-uid";
       return r;
     }},
    {"sticky .Trash of an ordinary user is passed over",
     [](const fs::path& v, const TrashAt& trashAt) {
       fs::create_directory(v / ".Trash");
       fs::permissions(v / ".Trash", fs::perms::all | fs::perms::sticky_bit);
       if (getuid() == 0 && ::lchown((v / ".Trash").c_str(), testing_support::unprivilegedUid(), 0) != 0)
         return std::string("chown failed");
       std::string r = trashOnVolume(v, v / (".Trash-" + kUid), trashAt);
       if (r.empty() && fs::exists(v / ".Trash" / kUid)) r = "used the user's .Trash";
       return r;
     }},
    {".Trash without sticky bit is passed over",
     [](const fs::path& v, const TrashAt& trashAt) {
       fs::create_directory(v / ".Trash");
       fs::permissions(v / ".Trash", fs::perms::all);
       return trashOnVolume(v, v / (".Trash-" + kUid), trashAt);
     }},
    {"symlinked .Trash is rejected",
     [](const fs::path& v, const TrashAt& trashAt) {
       fs::create_directory(v / "elsewhere");
       fs::permissions(v / "elsewhere", fs::perms::all | fs::perms::sticky_bit);
       fs::create_directory_symlink(v / "elsewhere", v / ".Trash");
       std::string r = trashOnVolume(v, v / (".Trash-" + kUid), trashAt);
       if (r.empty() && !fs::is_empty(v / "elsewhere")) r = "used the linked folder";
       return r;
     }},
    {"symlinked .Trash-uid fails and the file stays",
     [](const fs::path& v, const TrashAt& trashAt) -> std::string {
       fs::create_directory(v / "elsewhere");
       fs::create_directory_symlink(v / "elsewhere", v / (".Trash-" + kUid));
       writeFile(v / "f.txt", "stay");
       try {
         trashAt((v / "f.txt").string());
         return "trashed through a link";
       } catch (const platform::TrashError& e) {
         const std::string expected = "Could not move f.txt to the Trash: the volume at " + v.string() +
                                      " has no usable Trash (" + (v / (".Trash-" + kUid)).string() +
                                      ": Too many levels of symbolic links).";
         if (e.what() != expected) return std::string("message: ") + e.what();
       }
       if (readFile(v / "f.txt") != "stay" || !fs::is_empty(v / "elsewhere")) return "file moved";
       return "";
     }},
};

std::string onTmpfs(const fs::path& volume, const std::function<std::string()>& body) {
  return testing_support::runWithTmpfsAt(volume.string(), body);
}

}  // namespace

TEST(Trash, OtherVolumeUsesItsOwnTrash) {
  bool ran = false;
  for (const auto& volumeCase : kVolumeCases) {
    const char* name = volumeCase.first;
    const Check& check = volumeCase.second;  // clang 14 cannot capture a binding
    SCOPED_TRACE(name);
    for (const bool throughObject : {false, true}) {
      TempHome home;
      const fs::path volume = home.work() / "volume";
      fs::create_directories(volume);
      const std::string result = onTmpfs(volume, [&]() -> std::string {
        try {
          if (throughObject) return check(volume, throughTable(platform::MountTable::current()));
          return check(volume, [](const fs::path& file) {
            return fs::path(platform::trashItem(file.string()));
          });
        } catch (const std::exception& e) {
          return e.what();
        }
      });
      if (result == "skip") continue;
      ran = true;
      EXPECT_EQ(result, "") << (throughObject ? "Trash object" : "trashItem");
    }
  }
  if (!ran) GTEST_SKIP() << "no mount namespace can be made here";
}

TEST(Trash, ReadOnlyVolumeHasNoTrashAndTheFileStays) {
  if (getuid() != 0) GTEST_SKIP() << "needs a mount";
  TempHome home;
  const fs::path volume = home.work() / "volume";
  fs::create_directories(volume);
  const std::string result = onTmpfs(volume, [&]() -> std::string {
    writeFile(volume / "f.txt", "stay");
    if (mount(nullptr, volume.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return "skip";
    try {
      platform::trashItem((volume / "f.txt").string());
      return "trashed on a read-only volume";
    } catch (const platform::TrashError& e) {
      const std::string expected = "Could not move f.txt to the Trash: the volume at " + volume.string() +
                                   " has no usable Trash (" + (volume / ".Trash-0").string() +
                                   ": Read-only file system).";
      if (e.what() != expected) return std::string("message: ") + e.what();
    }
    return readFile(volume / "f.txt") == "stay" ? "" : "file changed";
  });
  if (result == "skip") GTEST_SKIP() << "mount not permitted here";
  EXPECT_EQ(result, "");
}

// GLib's own trash code (what GNOME's file manager uses) and ours share one Trash: the same name
// encoding and collision naming, and neither replaces the other's entry.
TEST(Trash, SharesTheTrashWithGLib) {
  if (std::system("command -v gio >/dev/null 2>&1") != 0) GTEST_SKIP() << "gio is not installed";
  TempHome home;
  const std::string name = "a b%\xC3\xA9+#~(1).txt";
  const fs::path file = home.work() / name;
  writeFile(file, "by glib");
  const std::string command = "gio trash '" + file.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "gio cannot trash here";
  ASSERT_TRUE(fs::exists(homeTrash() / "files" / name));
  writeFile(file, "by us");
  const fs::path ours = platform::trashItem(file.string());
  EXPECT_EQ(ours.filename(), "a b%\xC3\xA9+#~(1).2.txt");
  EXPECT_EQ(readFile(homeTrash() / "files" / name), "by glib");
  EXPECT_EQ(readFile(ours), "by us");
  EXPECT_EQ(pathLine(infoOf(ours)), pathLine(infoOf(homeTrash() / "files" / name)));
  EXPECT_EQ(pathLine(infoOf(ours)), home.work().string() + "/a%20b%25%C3%A9%2B%23~%281%29.txt");
}

// A move that fails after its name was chosen gives the name back: the next item of that name
// takes it, rather than leaving a gap.
TEST(Trash, NameFreedByAFailedMoveIsTakenAgain) {
  TempHome home;
  platform::Trash trash;
  const auto put = [&](const fs::path& folder) {
    fs::create_directories(folder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    // A file gone before its move is looked for on its folder's device.
    if (::fstatat(fd, "x.txt", &st, AT_SYMLINK_NOFOLLOW) != 0) ::fstat(fd, &st);
    std::string trashed;
    try {
      trashed = trash.put({fd, "x.txt", (folder / "x.txt").string(), st.st_dev, st.st_ino}).path;
    } catch (const platform::TrashError&) {
      trashed = "<failed>";
    }
    ::close(fd);
    return fs::path(trashed).filename().string();
  };
  writeFile(home.work() / "one/x.txt", "1");
  EXPECT_EQ(put(home.work() / "one"), "x.txt");
  // Gone before its move: the rename fails once x.2.txt's .trashinfo is written.
  EXPECT_EQ(put(home.work() / "gone"), "<failed>");
  EXPECT_FALSE(fs::exists(homeTrash() / "info/x.2.txt.trashinfo"));
  writeFile(home.work() / "two/x.txt", "2");
  EXPECT_EQ(put(home.work() / "two"), "x.2.txt");
  EXPECT_EQ(readFile(homeTrash() / "files/x.2.txt"), "2");
}

// A Trash object that moved an item in moves nothing more once its Trash folder is not the one at
// its path: its info/ swapped for another folder (files/ the same), or the whole folder renamed
// away and a new one made at the path on the same device. Each put says where the old one went; the
// find of an item moved there, told that Trash, calls a new one at the path gone from its place.
TEST(Trash, ATrashReplacedAtItsPathTakesNothingMore) {
  struct Case {
    const char* name;
    void (*replace)(const fs::path& trash);
    const char* now;  // where the put says the folder is now, under the home's share folder
  };
  const Case cases[] = {
      {"its info/ swapped for another folder",
       [](const fs::path& trash) {
         fs::rename(trash / "info", trash.parent_path() / "info.old");
         fs::create_directory(trash / "info");
       },
       "Trash"},
      {"renamed away and a new one made at its path",
       [](const fs::path& trash) {
         fs::rename(trash, trash.parent_path() / "Trash.old");
         fs::create_directories(trash / "files");
         fs::create_directories(trash / "info");
       },
       "Trash.old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    platform::Trash trash;
    const auto put = [&](const std::string& name) {
      writeFile(home.work() / name, name);
      const int fd = ::open(home.work().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      struct stat st {};
      ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
      std::string out;
      try {
        const platform::Trashed trashed =
            trash.put({fd, name, (home.work() / name).string(), st.st_dev, st.st_ino});
        out = trashed.path;
      } catch (const platform::TrashMovedAway& e) {
        out = "moved away, now in " + e.now();
      } catch (const platform::TrashError& e) {
        out = e.what();
      }
      ::close(fd);
      return out;
    };
    ASSERT_EQ(put("a"), (homeTrash() / "files/a").string());
    struct stat files {};
    ASSERT_EQ(::stat((homeTrash() / "files").c_str(), &files), 0);
    const platform::TrashIdentity used{files.st_dev, files.st_ino};
    c.replace(homeTrash());
    EXPECT_EQ(put("b"), "moved away, now in " + (homeTrash().parent_path() / c.now).string());
    EXPECT_TRUE(fs::exists(home.work() / "b"));
    EXPECT_FALSE(fs::exists(homeTrash() / "files/b"));
    if (std::string(c.now) == "Trash.old") {
      platform::Trash undo;
      writeFile(homeTrash() / "files/a", "a new one");
      try {
        undo.find((homeTrash() / "files/a").string(), (home.work() / "a").string(), used);
        ADD_FAILURE() << "a new Trash taken for the one used";
      } catch (const platform::TrashError& e) {
        EXPECT_EQ(e.code(), ENOENT);
        EXPECT_EQ(std::string(e.what()), homeTrash().string() + " is gone from its place.");
      }
    }
  }
}

// An item that lies in a Trash of this user is never moved again: its .trashinfo would be left
// without it, and the file manager and undo would lose it. A folder only named like a Trash,
// away from the top of a mount, is an ordinary folder.
TEST(Trash, ItemInATrashIsNeverMovedAgain) {
  struct Case {
    const char* name;
    // Prepares the item; returns it, or "" when the case cannot be made here.
    std::function<fs::path(const fs::path& work)> item;
    bool refused;
  };
  const std::string uid = std::to_string(::geteuid());
  const Case cases[] = {
      {"a file in the home Trash",
       [](const fs::path& work) {
         writeFile(work / "a.txt", "a");
         return fs::path(platform::trashItem((work / "a.txt").string()));
       },
       true},
      {"a file inside a folder in the home Trash",
       [](const fs::path& work) {
         writeFile(work / "dir/inner.txt", "b");
         return fs::path(platform::trashItem((work / "dir").string())) / "inner.txt";
       },
       true},
      {"a home Trash inside the scanned folders, named through a link",
       [](const fs::path& work) {
         fs::create_directories(work / "Documents/appdata");
         fs::create_directory_symlink(work / "Documents/appdata", work / "data-link");
         ::setenv("XDG_DATA_HOME", (work / "data-link").c_str(), 1);
         writeFile(work / "c.txt", "c");
         platform::trashItem((work / "c.txt").string());
         return work / "Documents/appdata/Trash/files/c.txt";
       },
       true},
      {"a file in .Trash-uid that is not at the top of a mount",
       [uid](const fs::path& work) {
         const fs::path file = work / "copied" / (".Trash-" + uid) / "files/d.txt";
         writeFile(file, "d");
         return file;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    const fs::path item = c.item(home.work());
    const auto before = infoFiles();
    try {
      const fs::path trashed = platform::trashItem(item.string());
      EXPECT_FALSE(c.refused) << "moved to " << trashed;
    } catch (const platform::TrashError& e) {
      EXPECT_TRUE(c.refused) << e.what();
      EXPECT_EQ(std::string(e.what()), "Could not move " + item.filename().string() +
                                           " to the Trash: it is in the Trash already.");
      EXPECT_TRUE(fs::exists(item));
      EXPECT_EQ(infoFiles(), before);
    }
  }
}

// The home Trash takes the files of its own device, even when it is a mount of its own (a bind
// mount): when it cannot take them, they stay where they are and the reason names it; they never
// go to a new Trash at the top of their mount. In a mount namespace, the files and the home
// Trash's folder lie on one tmpfs, the Trash bound onto its usual place.
TEST(Trash, HomeTrashMountedOnItsOwnIsStillTheTrashOfItsDevice) {
  struct Case {
    const char* name;
    bool readOnly;
    std::string reason;  // after the Trash's path
  };
  const fs::path trash = "<trash>";
  const Case cases[] = {
      {"read-only", true, "cannot write in <trash> (Read-only file system)."},
      {"writable", false, "<trash> is on another mount than the item (Invalid cross-device link)."},
  };
  bool ran = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    const fs::path volume = home.work() / "volume";
    fs::create_directories(volume);
    fs::create_directories(homeTrash());
    const std::string result = onTmpfs(volume, [&]() -> std::string {
      fs::create_directories(volume / "trash-source/files");
      fs::create_directories(volume / "trash-source/info");
      if (::mount((volume / "trash-source").c_str(), homeTrash().c_str(), nullptr, MS_BIND,
                  nullptr) != 0)
        return "skip";
      if (c.readOnly && ::mount(nullptr, homeTrash().c_str(), nullptr,
                                MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return "skip";
      writeFile(volume / "docs/f.txt", "stay");
      try {
        const std::string trashed = platform::trashItem((volume / "docs/f.txt").string());
        return "moved to " + trashed;
      } catch (const platform::TrashError& e) {
        std::string expected = "Could not move f.txt to the Trash: " + c.reason;
        expected.replace(expected.find("<trash>"), 7, homeTrash().string());
        if (e.what() != expected) return std::string("message: ") + e.what();
      }
      if (readFile(volume / "docs/f.txt") != "stay") return "the file moved";
      if (fs::exists(volume / (".Trash-" + std::to_string(::geteuid()))))
        return "made a Trash at the top";
      if (!fs::is_empty(volume / "trash-source/files") ||
          !fs::is_empty(volume / "trash-source/info"))
        return "left something in the Trash";
      return "";
    });
    if (result == "skip") continue;
    ran = true;
    EXPECT_EQ(result, "");
  }
  if (!ran) GTEST_SKIP() << "no mount namespace can be made here";
}

// The last look of a Trash object at what it moved in writes again a .trashinfo that an emptier
// took while leaving the item: called by name (before the mover lets go of its lock), or, when
// nobody called it, when the object goes.
TEST(Trash, SettleWritesAgainATrashInfoAnEmptierTook) {
  for (const bool byName : {true, false}) {
    SCOPED_TRACE(byName ? "settle called" : "the destructor");
    TempHome home;
    const fs::path file = home.work() / "a.txt";
    writeFile(file, "a");
    fs::path trashed;
    {
      platform::Trash trash;
      const int fd = ::open(home.work().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      struct stat st {};
      ASSERT_EQ(::fstatat(fd, "a.txt", &st, AT_SYMLINK_NOFOLLOW), 0);
      trashed = trash.put({fd, "a.txt", file.string(), st.st_dev, st.st_ino}).path;
      ::close(fd);
      const std::string info = infoOf(trashed);
      ASSERT_TRUE(fs::remove(homeTrash() / "info/a.txt.trashinfo"));
      if (byName) {
        trash.settle();
        EXPECT_EQ(infoOf(trashed), info);
        ASSERT_TRUE(fs::remove(homeTrash() / "info/a.txt.trashinfo"));  // taken once more
      }
    }
    // Settled by name: the object's end adds nothing; else it settles there.
    EXPECT_EQ(fs::exists(homeTrash() / "info/a.txt.trashinfo"), !byName);
    EXPECT_EQ(readFile(trashed), "a");
  }
}
