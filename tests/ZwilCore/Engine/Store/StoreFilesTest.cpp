// Both stores reach the data folder one way: a data folder they cannot trust is refused with the
// same message whichever record is written, and nothing is created in it.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "../Clean/CleanFixtures.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "support/AsUser.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using namespace zwil;
using namespace testing_support;

TEST(StoreFiles, EveryRecordIsRefusedAlikeByADataFolderThatCannotBeTrusted) {
  struct Case {
    const char* name;
    // Arranges the data folder `base` as the test runner; returns why it is refused.
    std::function<std::string(const fs::path& base)> arrange;
    bool rootOnly;  // needs a folder of another user, which only root can make
  };
  const Case cases[] = {
      {"a file in its place",
       [](const fs::path& base) {
         writeFile(base, "not a folder");
         handOver(base.string());
         return std::string("is not a folder");
       },
       false},
      {"another user's",
       [](const fs::path& base) {
         fs::create_directories(base);
         ::chmod(base.c_str(), 0700);
         ::chown(base.c_str(), 0, 0);
         return std::string("belongs to another user");
       },
       true},
      {"writable by others",
       [](const fs::path& base) {
         fs::create_directories(base);
         handOver(base.string());
         fs::permissions(base, fs::perms::all);
         return std::string("may be changed by other users");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rootOnly && ::getuid() != 0) continue;
    TempHome home;
    const fs::path base = home.root() / "data";
    handOver(home.root().string());
    const std::string expected = "Cannot use the data folder: " + base.string() + " " +
                                 c.arrange(base) +
                                 ". Use a folder of your own that only you can write (or set "
                                 "ZWILBRUMO_HOME).";
    const std::string result = runAsUnprivileged([&]() -> std::string {
      const ZwilStore store(base);
      ScanResult scan;
      scan.id = "scan-1";
      CleanupJournal journal;
      PhotoScanResult photos;
      photos.id = "photos-1";
      const std::pair<const char*, std::function<void()>> writes[] = {
          {"scan", [&] { store.save(scan); }},
          {"journal", [&] { store.record(journal); }},
          {"journal file", [&] { store.createJournalFile("open-1"); }},
          {"photo scan", [&] { store.savePhotos(photos); }},
      };
      for (const auto& [what, write] : writes)
        if (const std::string error = errorOf(write); error != expected)
          return std::string(what) + ": " + error;
      return "";
    });
    EXPECT_EQ(result, "");
    for (const char* folder : {"scans", "undo", "photo-scans"})
      EXPECT_FALSE(fs::exists(base / folder)) << folder;
  }
}

}  // namespace
