// The photo side trusts the data folder as the file store does: photo scans and the catalogue
// that another user could have written are neither read nor written, so nobody else can read the
// user's photo list or steer a deletion. The user's side runs without root's rights (AsUser.h),
// so the cases behave alike as root and as an ordinary user; those that need a file of another
// user run as root only.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../Clean/CleanFixtures.h"
#include "PhotoFixtures.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"
#include "support/AsUser.h"

namespace {

namespace fs = std::filesystem;
using namespace zwil;
using namespace testing_support;

TEST(PhotoTrust, PhotoScansAndACatalogueAnotherUserCouldWriteAreNeverUsed) {
  struct Case {
    std::string name;
    // Arranges the data folder `base` as another user would; returns what the catalogue's
    // refusal must start with after the folder's name, or "" when the catalogue may be used.
    std::function<std::string(const fs::path& base)> arrange;
    bool scansRefused;  // photo scans are not read, nor written unless the folder is trusted
    bool rootOnly;      // needs a file of another user, which only root can make
  };
  const Case cases[] = {
      {"the data folder of another user",
       [](const fs::path& base) {
         ::chown(base.c_str(), 0, 0);
         return base.string() + " belongs to another user";
       },
       true, true},
      {"the data folder writable by others",
       [](const fs::path& base) {
         fs::permissions(base, fs::perms::all);
         return base.string() + " may be changed by other users";
       },
       true, false},
      {"photo-scans writable by others",
       [](const fs::path& base) {
         fs::permissions(base / "photo-scans", fs::perms::all);
         return std::string();
       },
       true, false},
      {"a scan of another user",
       [](const fs::path& base) {
         for (const auto& e : fs::directory_iterator(base / "photo-scans"))
           ::chown(e.path().c_str(), 0, 0);
         return std::string();
       },
       true, true},
      {"a catalogue of another user",
       [](const fs::path& base) {
         ::chown((base / "photo-catalogue.sqlite").c_str(), 0, 0);
         return (base / "photo-catalogue.sqlite").string() + " belongs to another user";
       },
       false, true},
      {"a catalogue writable by others",
       [](const fs::path& base) {
         fs::permissions(base / "photo-catalogue.sqlite", fs::perms::all);
         return (base / "photo-catalogue.sqlite").string() + " may be changed by other users";
       },
       false, false},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // The catalogue's write-ahead log and shared memory steer it as much as the file itself.
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string name = std::string("photo-catalogue.sqlite") + suffix;
    all.push_back({"a " + name + " of another user",
                   [name](const fs::path& base) {
                     writeFile(base / name, "");
                     ::chown((base / name).c_str(), 0, 0);
                     return (base / name).string() + " belongs to another user";
                   },
                   false, true});
    all.push_back({"a " + name + " writable by others",
                   [name](const fs::path& base) {
                     writeFile(base / name, "");
                     ::chown((base / name).c_str(), unprivilegedUid(), static_cast<gid_t>(-1));
                     fs::permissions(base / name, fs::perms::all);
                     return (base / name).string() + " may be changed by other users";
                   },
                   false, false});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    if (c.rootOnly && ::getuid() != 0) continue;
    PhotoHome photos;
    writePhoto(photos.at("a.jpg"), 1);
    writePhoto(photos.at("b.jpg"), 2);
    // The photos are the user's before they are read: a new owner is a change, which the child
    // would read again, and its picture reader must not start after a fork.
    handOver(photos.library.string());
    const std::vector<PhotoAsset> assets =
        PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt);
    ASSERT_EQ(assets.size(), 2u);
    const fs::path base = ZwilStore::defaultBase();
    PhotoScanResult scan;
    scan.id = "photos-planted";
    scan.created = now();
    scan.scope = "all photos";
    scan.scanned = 2;
    scan.groups = {PhotoGroup{1, DupGroup::Kind::exact, assets[0], {assets[1]}}};
    scan.rules = PhotoScanResult::currentRules;
    ZwilStore(base).savePhotos(scan);
    handOver(photos.home.root().string());
    const std::string refusal = c.arrange(base);

    const std::string result = runAsUnprivileged([&]() -> std::string {
      const ZwilStore store(base);
      if (c.scansRefused) {
        if (store.loadPhotos("latest") || store.loadPhotos("photos-planted"))
          return "a scan was read";
        // A scan file of another user in the user's own folder is simply replaced.
        const std::string saveError = errorOf([&] { store.savePhotos(scan); });
        const std::string noError = errorOf([] {});
        const bool mayWrite = c.name == "a scan of another user";
        if (mayWrite ? saveError != noError
                     : saveError.rfind("Cannot use the data folder: ", 0) != 0)
          return "saved: " + saveError;
      } else if (!store.loadPhotos("latest")) {
        return "the user's own scan was not read";
      }
      PhotoLibrary::PhotoQuestions questions;
      questions.deletion = [](const std::vector<std::string>&) { return true; };
      const std::string fetchError = errorOf(
          [] { PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt); });
      const std::string deleteError = errorOf([&] {
        PhotoLibrary::deletePhotos(ZwilStore::defaultBase(),
                                   {PhotoLibrary::DeletionGroup{1, assets[0], {assets[1]}}},
                                   questions);
      });
      if (refusal.empty()) return fetchError == errorOf([] {}) ? "" : "fetch: " + fetchError;
      const std::string start = "Cannot use the data folder: " + refusal;
      if (fetchError.rfind(start, 0) != 0) return "fetch: " + fetchError;
      if (deleteError.rfind(start, 0) != 0) return "delete: " + deleteError;
      if (!fs::exists(photos.at("b.jpg"))) return "a photo moved";
      return "";
    });
    EXPECT_EQ(result, "");
  }
}

}  // namespace
