#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Platform/MountTable.h"
#include "Platform/UserFolders.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"
#include "support/MountInfo.h"
#include "support/MountNamespace.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

using namespace zwil;
namespace fs = std::filesystem;
using testing_support::TempHome;
using testing_support::writeFile;

namespace {

const std::string kComposed = "caf\xC3\xA9";     // café, é as one code point
const std::string kDecomposed = "cafe\xCC\x81";  // café, e + combining acute

std::string refusal(const std::string& p) {
  return "Scanning system or app-data folders (" + p +
         ") is not allowed \xE2\x80\x94 removing files there can break apps. Choose a folder like "
         "Documents, Downloads, Pictures or an external drive.";
}

// The message validateRoot throws, or "" when it accepts.
std::string verdict(const std::string& path) {
  try {
    Scanner::validateRoot(path);
    return "";
  } catch (const ZwilError& e) {
    return e.message();
  }
}

}  // namespace

TEST(ScannerCanonical, ResolvesWhatExistsAndStandardisesWhatDoesNot) {
  TempHome home;
  fs::path work = home.work();
  fs::create_directories(work / "real/inner");
  fs::create_directory_symlink(work / "real", work / "link");

  EXPECT_EQ(Scanner::canonical((work / "link/inner").string()), (work / "real/inner").string());
  EXPECT_EQ(Scanner::canonical((work / "real/inner/").string()), (work / "real/inner").string());
  EXPECT_EQ(Scanner::canonical((work / "real/./inner/..//inner").string()),
            (work / "real/inner").string());
  EXPECT_EQ(Scanner::canonical("/zwil-missing/a/b/../c"), "/zwil-missing/a/c");
  EXPECT_EQ(Scanner::canonical("/zwil-missing/a/./b//"), "/zwil-missing/a/b");
  EXPECT_EQ(Scanner::canonical("/zwil-missing/../../.."), "/");
  // A missing path keeps its links unresolved.
  EXPECT_EQ(Scanner::canonical((work / "link/missing").string()), (work / "link/missing").string());

  fs::path cwd = fs::current_path();
  fs::current_path(work);
  EXPECT_EQ(Scanner::canonical("zwil-missing/./x/../y"), (work / "zwil-missing/y").string());
  EXPECT_EQ(Scanner::canonical("real"), (work / "real").string());
  fs::current_path(cwd);
}

TEST(ScannerCanonical, KeepsTheOnDiskSpellingOfANameAndComparesItComposed) {
  TempHome home;
  fs::path nfd = home.work() / kDecomposed;
  fs::path nfc = home.work() / kComposed;
  fs::create_directories(nfd);
  fs::create_directories(nfc);
  // Both spellings exist side by side; each canonical path still names its own folder.
  std::string canonNfd = Scanner::canonical(nfd.string());
  std::string canonNfc = Scanner::canonical(nfc.string());
  EXPECT_EQ(canonNfd, nfd.string());
  EXPECT_EQ(canonNfc, nfc.string());
  EXPECT_NE(canonNfd, canonNfc);
  EXPECT_TRUE(Scanner::samePath(canonNfd, canonNfc));
  EXPECT_EQ(Scanner::comparable(canonNfd), nfc.string());
}

TEST(ScannerPaths, ComparisonHelpers) {
  const std::string invalid = "/a/\xFF";
  struct Case {
    const char* name;
    std::string a, b;
    bool same, under, atOrUnder, less;
  };
  const Case cases[] = {
      {"equal", "/a/b", "/a/b", true, false, true, false},
      {"child", "/a/b", "/a", false, true, true, false},
      {"prefix without slash", "/ab", "/a", false, false, false, false},
      {"deeper", "/a/b/c", "/a", false, true, true, false},
      {"parent is not under child", "/a", "/a/b", false, false, false, true},
      {"composed equals decomposed", "/x/" + kComposed, "/x/" + kDecomposed, true, false, true,
       false},
      {"decomposed under composed", "/x/" + kDecomposed + "/f", "/x/" + kComposed, false, true,
       true, false},
      {"upper case before lower", "/a/Z", "/a/a", false, false, false, true},
      {"z before a decomposed e-acute", "/a/z", "/a/e\xCC\x81", false, false, false, true},
      {"invalid equals itself", invalid, invalid, true, false, true, false},
      {"invalid is no other text", invalid, "/a/\xEF\xBF\xBD", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Scanner::samePath(c.a, c.b), c.same);
    EXPECT_EQ(Scanner::isUnder(c.a, c.b), c.under);
    EXPECT_EQ(Scanner::isAtOrUnder(c.a, c.b), c.atOrUnder);
    EXPECT_EQ(Scanner::pathLess(c.a, c.b), c.less);
  }
}

TEST(ScannerExpand, ReplacesTheTilde) {
  TempHome home;
  fs::create_directories(home.root() / "home/Pictures");
  const std::string h = (home.root() / "home").string();
  EXPECT_EQ(Scanner::expand("~"), h);
  EXPECT_EQ(Scanner::expand("~/Pictures/"), h + "/Pictures");
  EXPECT_EQ(Scanner::expand("~/missing/../Pictures"), h + "/Pictures");
  EXPECT_EQ(Scanner::expand("/zwil-missing/x"), "/zwil-missing/x");
  if (const passwd* root = getpwuid(0)) {
    EXPECT_EQ(Scanner::expand("~root/zwil-missing"),
              Scanner::canonical(root->pw_dir) + "/zwil-missing");
  }
  // An unknown user leaves the text as typed, taken against the working directory.
  EXPECT_EQ(Scanner::expand("~zwil-no-such-user/x"),
            Scanner::canonical(fs::current_path().string()) + "/~zwil-no-such-user/x");
}

TEST(ScannerValidateRoot, RefusesSystemAndAppDataFolders) {
  TempHome home;
  const fs::path h = home.root() / "home";
  const fs::path library = h / "Library";
  for (const char* sub : {"Library/Caches", "Library/Mobile Documents/com~apple~CloudDocs/Notes",
                          "Library/CloudStorage/Dropbox", ".local/share", ".config", ".cache",
                          "Documents"})
    fs::create_directories(h / sub);
  fs::create_directories(home.work() / "x");
  writeFile(home.work() / "file.txt", "x");

  struct Case {
    std::string path;
    bool accepted;
  };
  std::vector<Case> cases = {
      {h.string(), true},
      {(h / "Documents").string(), true},
      {home.work().string(), true},
      {(home.work() / "x").string(), true},
      {library.string(), false},
      {(library / "Caches").string(), false},
      {(library / "Mobile Documents/com~apple~CloudDocs").string(), true},
      {(library / "Mobile Documents/com~apple~CloudDocs/Notes").string(), true},
      {(library / "Mobile Documents").string(), false},
      {(library / "CloudStorage/Dropbox").string(), true},
      {(library / "CloudStorage").string(), false},
      {(h / ".local").string(), false},
      {(h / ".local/share").string(), false},
      {(h / ".config").string(), false},
      {(h / ".cache").string(), false},
      {"/", false},
      {"/tmp", true},
      {"/var/tmp", true},
      {"/usr", false},
      {"/usr/local", false},
      {"/etc", false},
      {"/proc", false},
      {"/sys", false},
      {"/dev", false},
      {"/var", false},
      {"/var/lib", false},
      {"/run", false},
  };
  for (const Case& c : cases) {
    if (!fs::is_directory(c.path)) continue;  // not every system has every folder
    SCOPED_TRACE(c.path);
    EXPECT_EQ(verdict(c.path), c.accepted ? "" : refusal(c.path));
  }

  EXPECT_EQ(verdict((home.work() / "file.txt").string()),
            (home.work() / "file.txt").string() + " is a file, not a folder.");
  EXPECT_EQ(verdict((home.work() / "gone").string()),
            "Folder not found: " + (home.work() / "gone").string());
}

// A Trash, or a folder inside one, is refused as a root: a copy kept there would be lost when
// the Trash is emptied. The home Trash counts wherever XDG_DATA_HOME puts it (here outside the
// app-data folders), any home's by its place, a mount's Trash only at its top, whoever's it is;
// a link to one is no way around.
TEST(ScannerValidateRoot, RefusesTrashFolders) {
  TempHome home;
  const fs::path work = home.work();
  const fs::path volume = work / "volume";
  const std::string uid = std::to_string(::geteuid());
  const std::string other = std::to_string(::geteuid() + 1);
  ::setenv("XDG_DATA_HOME", (work / "appdata").c_str(), 1);  // TempHome restores it
  for (const fs::path& folder :
       {work / "appdata/Trash/files/dir", work / "appdata/other",
        volume / (".Trash-" + uid) / "files", volume / ".Trash" / uid / "files",
        volume / (".Trash-" + other) / "files", volume / ".Trash" / other / "files",
        work / "homes/bo/.local/share/Trash/files", volume / "ana" / uid,
        volume / "copied" / (".Trash-" + uid), volume / "copied" / (".Trash-" + other)})
    fs::create_directories(folder);
  fs::create_directory_symlink(volume / (".Trash-" + uid) / "files", work / "link");
  const platform::MountTable mounts =
      platform::MountTable::parse(testing_support::mountinfoWith(volume.string()));
  const auto trashRefusal = [](const fs::path& p) {
    return "Scanning the Trash (" + p.string() +
           ") is not allowed \xE2\x80\x94 what lies there is deleted when the Trash is emptied. "
           "Choose a folder like Documents, Downloads, Pictures or an external drive.";
  };
  struct Case {
    fs::path path;
    bool accepted;
  };
  const Case cases[] = {
      {work / "appdata/Trash", false},
      {work / "appdata/Trash/files", false},
      {work / "appdata/Trash/files/dir", false},
      {volume / (".Trash-" + uid), false},
      {volume / (".Trash-" + uid) / "files", false},
      {volume / ".Trash" / uid / "files", false},
      {work / "link", false},
      {volume / (".Trash-" + other), false},
      {volume / (".Trash-" + other) / "files", false},
      {volume / ".Trash", false},
      {volume / ".Trash" / other / "files", false},
      {work / "homes/bo/.local/share/Trash", false},
      {work / "homes/bo/.local/share/Trash/files", false},
      {work / "homes/bo/.local/share", true},
      {work / "appdata", true},
      {work / "appdata/other", true},
      {volume, true},
      // Named like a Trash away from a mount's top: the user's own folders.
      {volume / "ana" / uid, true},
      {volume / "copied" / (".Trash-" + uid), true},
      {volume / "copied" / (".Trash-" + other), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string message;
    try {
      Scanner::validateRoot(c.path.string(), mounts);
    } catch (const ZwilError& e) {
      message = e.message();
    }
    EXPECT_EQ(message, c.accepted ? "" : trashRefusal(c.path));
  }
  // A find given the home Trash beside an ordinary folder walks neither.
  writeFile(work / "appdata/Trash/files/mine.txt", "m");
  writeFile(work / "docs/mine.txt", "m");
  try {
    Scanner::walk({(work / "appdata/Trash/files").string(), (work / "docs").string()}, {});
    ADD_FAILURE() << "walked";
  } catch (const ZwilError& e) {
    EXPECT_EQ(e.message(), trashRefusal(work / "appdata/Trash/files"));
  }
}

// A drive from another computer, here a tmpfs mounted for the test, brings its owner's Trash
// along: every file there may be readable by this user. Run as an ordinary user, a find given
// another uid's Trash beside a folder of its own is refused and walks neither.
TEST(ScannerValidateRoot, RefusesAnotherUsersTrashOnAMountedDrive) {
  TempHome home;
  const fs::path usb = home.work() / "usb";
  const fs::path docs = home.work() / "docs";
  fs::create_directories(usb);
  writeFile(docs / "o.txt", "same");
  testing_support::handOver(home.work().string());
  const std::string outcome = testing_support::runWithTmpfsAt(usb.string(), [&]() -> std::string {
    const unsigned other = testing_support::unprivilegedUid() + 1;
    const fs::path trashes[] = {usb / (".Trash-" + std::to_string(other)),
                                usb / ".Trash" / std::to_string(other)};
    for (const fs::path& trash : trashes) {
      writeFile(trash / "files/o.txt", "same");
      writeFile(trash / "info/o.txt.trashinfo", "[Trash Info]\nPath=/home/bo/o.txt\n");
      if (::getuid() == 0)
        for (const auto& entry : fs::recursive_directory_iterator(trash))
          if (::lchown(entry.path().c_str(), other, other) != 0) return "chown failed";
    }
    return testing_support::runAsUnprivileged([&]() -> std::string {
      std::string problems;
      for (const fs::path& trash : trashes)
        for (const fs::path& root : {trash, trash / "files"}) {
          const std::string expected =
              "Scanning the Trash (" + root.string() +
              ") is not allowed \xE2\x80\x94 what lies there is deleted when the Trash is "
              "emptied. Choose a folder like Documents, Downloads, Pictures or an external drive.";
          try {
            Scanner::walk({root.string(), docs.string()}, {});
            problems += root.string() + " walked; ";
          } catch (const ZwilError& e) {
            if (e.message() != expected) problems += e.message() + "; ";
          }
        }
      return problems;
    });
  });
  if (outcome == "skip") GTEST_SKIP() << "no volume can be mounted here";
  EXPECT_EQ(outcome, "");
}

// Image-based systems keep homes under /var (/var/home/USER): the user's own folders there are
// scanned, the rest of /var and the home's app-data folders still refused. An empty /var is
// mounted in a namespace of the test's own, so the machine's /var is never touched.
TEST(ScannerValidateRoot, AHomeUnderVarIsTheUsers) {
  const std::string outcome = testing_support::runInMountNamespace([]() -> std::string {
    if (!testing_support::mountEmptyFolder("/var")) return "skip";
    for (const char* sub : {"/var/home/ana/Documents/2024", "/var/home/ana/.local/share",
                            "/var/home/bo/Documents", "/var/lib/app"})
      fs::create_directories(sub);
    struct Case {
      const char* home;
      const char* path;
      bool accepted;
    };
    const Case cases[] = {
        {"/var/home/ana", "/var/home/ana", true},
        {"/var/home/ana", "/var/home/ana/Documents", true},
        {"/var/home/ana", "/var/home/ana/Documents/2024", true},
        {"/var/home/ana", "/var/home/ana/.local/share", false},
        {"/var/home/ana", "/var/home/bo/Documents", false},
        {"/var/home/ana", "/var/home", false},
        {"/var/home/ana", "/var/lib/app", false},
        // A home that is itself a system folder gives nothing of it to the user.
        {"/var", "/var/lib/app", false},
        {"/var/", "/var/home/bo", false},
    };
    std::string problems;
    for (const Case& c : cases) {
      testing_support::ScopedEnv home("HOME", c.home);
      const std::string expected = c.accepted ? "" : refusal(c.path);
      if (verdict(c.path) != expected)
        problems += std::string("HOME=") + c.home + " " + c.path + ": " + verdict(c.path) + "; ";
    }
    return problems;
  });
  if (outcome == "skip") GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(outcome, "");
}

TEST(ScannerValidateRoot, TheUsersTemporaryFolderIsAccepted) {
  TempHome home;
  fs::path tmp = home.root() / "home/.cache/tmp";  // under an app-data folder on purpose
  fs::create_directories(tmp / "sub");
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", (tmp.string() + "/").c_str(), 1);
  // App-data folders are refused first, whatever TMPDIR says.
  EXPECT_EQ(verdict((tmp / "sub").string()), refusal((tmp / "sub").string()));
  fs::create_directories("/var/tmp");
  fs::path varTmp = fs::path("/var/tmp") / ("zwiltest-" + std::to_string(getpid()));
  fs::create_directories(varTmp / "sub");
  setenv("TMPDIR", varTmp.c_str(), 1);
  EXPECT_EQ(verdict((varTmp / "sub").string()), "");
  fs::remove_all(varTmp);
  if (old) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST(ScannerKind, ByLowerCasedExtension) {
  struct Case {
    const char* path;
    FileEntry::Kind kind;
  };
  const Case cases[] = {
      {"/p/a.jpg", FileEntry::Kind::image},     {"/p/PHOTO.JPG", FileEntry::Kind::image},
      {"/p/a.png", FileEntry::Kind::image},     {"/p/a.HEIC", FileEntry::Kind::image},
      {"/p/raw.cr2", FileEntry::Kind::image},   {"/p/a.mov", FileEntry::Kind::video},
      {"/p/a.mp4", FileEntry::Kind::video},     {"/p/a.mkv", FileEntry::Kind::video},
      {"/p/a.mp3", FileEntry::Kind::audio},     {"/p/a.m4a", FileEntry::Kind::audio},
      {"/p/a.flac", FileEntry::Kind::audio},    {"/p/a.txt", FileEntry::Kind::other},
      {"/p/a.pdf", FileEntry::Kind::other},     {"/p/noext", FileEntry::Kind::other},
      {"/p/a.zzqq", FileEntry::Kind::other},    {"/p/.jpg", FileEntry::Kind::other},
      {"/p/a.jpg/inner", FileEntry::Kind::other}, {"/p/a.", FileEntry::Kind::other},
      {"/p/a.tar.gz", FileEntry::Kind::other},  {"/p/x.y.Png", FileEntry::Kind::image},
      {"/p/a.svgz", FileEntry::Kind::image},    {"/p/LOGO.SVGZ", FileEntry::Kind::image},
      {"/p/a.Svg", FileEntry::Kind::image},
  };
  for (const Case& c : cases) EXPECT_EQ(Scanner::kind(c.path), c.kind) << c.path;
}
