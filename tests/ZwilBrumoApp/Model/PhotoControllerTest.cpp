// Photo-library work from the window: the photo actions' local work on a real Pictures folder in
// the temporary home, with the texts the window shows.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "AppFixtures.h"
#include "OstraCore/ActionRegistry.h"
#include "Platform/PhotoGrant.h"
#include "ZwilBrumoApp/Model/PhotoController.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "OstraCore/OstraL.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "support/AsUser.h"
#include "support/ImageFiles.h"
#include "support/PictureLibrary.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::BrumoModel;

class PhotoControllerTest : public AppTest {
 protected:
  void SetUp() override {
    answers.photos.deletion = [this](const std::vector<std::string>& paths) {
      deletionAsked += paths.size();
      return answers.confirm;
    };
  }

  const fs::path& pictures() const { return library.folder(); }
  std::unique_ptr<BrumoModel> photoModel() {
    return loaded(std::make_unique<BrumoModel>(answers.prompts()));
  }
  // A small picture of its own, unlike any other seed's.
  void picture(const std::string& name, int seed) { library.picture(name, seed, 64, 48); }
  void copy(const std::string& from, const std::string& to) { library.copy(from, to); }
  static void finish(BrumoModel& model) {
    ASSERT_TRUE(waitUntil([&] { return !model.photos().busy(); }));
  }

  // The Pictures folder of the temporary home, access granted.
  PictureLibrary library{home.root() / "home"};
  std::size_t deletionAsked = 0;
};

// A photo controller on its own, with the jobs it runs on, no actions and the answers given.
struct LonePhotos {
  LonePhotos(zwil::ZwilStore store, zwil::Prompts given)
      : data(std::move(store)), prompts(std::move(given)) {}
  QObject context;
  zwil::Jobs jobs{&context};
  const ostra::ActionRegistry noActions;
  const zwil::ZwilStore data;
  const zwil::Prompts prompts;
  zwil::PhotoController photos{jobs, data, noActions, prompts.photos};
};

TEST_F(PhotoControllerTest, ScanShowsTheSummaryOfTheSavedPhotoScan) {
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
  picture("a.jpg", 1);
  copy("a.jpg", "a copy.jpg");
  copy("a.jpg", "a copy 2.jpg");
  picture("b.jpg", 2);
  auto model = photoModel();
  model->photos().scanPhotos();
  EXPECT_TRUE(model->photos().busy());
  EXPECT_EQ(model->photos().status(),
            "Scanning the photo library… large libraries take a few minutes.");
  EXPECT_FALSE(model->photos().scan());
  finish(*model);
  ASSERT_TRUE(model->photos().scan()) << model->photos().status();
  EXPECT_EQ(model->photos().scan()->scanned, 4);
  EXPECT_EQ(model->photos().status(), zwil::PhotoController::photoSummary(*model->photos().scan()));
  EXPECT_EQ(model->photos().status().rfind("4 photos checked: 2 identical copies (", 0), 0u)
      << model->photos().status();
}

// The window shows the scan its find made, even when another saved scan reads as newer (one
// dated ahead by a wrong clock).
TEST_F(PhotoControllerTest, ScanShowsTheScanItMadeNotTheNewestSaved) {
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
  picture("a.jpg", 1);
  copy("a.jpg", "a copy.jpg");
  auto model = photoModel();
  zwil::PhotoScanResult ahead;
  ahead.id = "photos-ahead";
  ahead.created = zwil::now() + std::chrono::hours(24 * 365);
  ahead.scope = "all photos";
  ahead.scanned = 99;
  ahead.rules = zwil::PhotoScanResult::currentRules;
  store().savePhotos(ahead);
  model->photos().scanPhotos();
  finish(*model);
  ASSERT_TRUE(model->photos().scan()) << model->photos().status();
  EXPECT_NE(model->photos().scan()->id, ahead.id);
  EXPECT_EQ(model->photos().scan()->scanned, 2);
  EXPECT_EQ(model->photos().scan()->groups.size(), 1u);
  EXPECT_EQ(model->photos().status(), zwil::PhotoController::photoSummary(*model->photos().scan()));
}

TEST_F(PhotoControllerTest, NoDuplicatesSaysSo) {
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
  picture("a.jpg", 1);
  picture("b.png", 4);
  auto model = photoModel();
  model->photos().setYear("");
  model->photos().scanPhotos();
  finish(*model);
  EXPECT_EQ(model->photos().status(), "No duplicate photos among 2 photos. 🎉");
}

TEST_F(PhotoControllerTest, TheYearTypedIsUsedWhenItIsAWholeNumber) {
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
  picture("a.jpg", 1);
  auto model = photoModel();
  const struct {
    std::string typed;
    bool yearUsed;
  } cases[] = {{" \t2024 ", true}, {"2024x", false},  {"20.5", false},   {"", false},
               {"+2024", true},    {"+-2024", false}, {"-+2024", false}, {"--2024", false},
               {"++2024", false},  {"+", false}};
  std::string wholeScope;
  for (const auto& c : cases) {
    model->photos().setYear(c.typed);
    model->photos().scanPhotos();
    finish(*model);
    ASSERT_TRUE(model->photos().scan()) << c.typed << ": " << model->photos().status();
    const std::string scope = model->photos().scan()->scope;
    EXPECT_EQ(scope.find("2024") != std::string::npos, c.yearUsed) << "'" << c.typed << "': " << scope;
  }

  // A year the action refuses: its own message, the scan gone.
  model->photos().setYear("1850");
  model->photos().scanPhotos();
  finish(*model);
  EXPECT_EQ(model->photos().status(), "year must be like 2025.");
  EXPECT_FALSE(model->photos().scan());
  EXPECT_FALSE(model->photos().needsAccess());
}

TEST_F(PhotoControllerTest, MissingAccessShowsTheAccessTextsUntilTheNextScan) {
  picture("a.jpg", 1);
  const struct {
    platform::PhotoAccess access;
    std::string status;
  } cases[] = {
      {platform::PhotoAccess::denied,
       "ZwilBrumo needs access to your photo library. Turn it on in ZwilBrumo's Photos access dialog."},
      {platform::PhotoAccess::restricted,
       "ZwilBrumo needs access to your photo library. Turn it on in ZwilBrumo's Photos access dialog."},
      {platform::PhotoAccess::limited,
       "ZwilBrumo can see only some of your photos. Allow Full Access in ZwilBrumo's Photos access dialog."},
  };
  auto model = photoModel();
  for (const auto& c : cases) {
    platform::writePhotoGrant(c.access);
    model->photos().scanPhotos();
    EXPECT_FALSE(model->photos().needsAccess());  // cleared as the scan starts
    finish(*model);
    EXPECT_EQ(model->photos().status(), c.status);
    EXPECT_TRUE(model->photos().needsAccess());
    EXPECT_FALSE(model->photos().scan());
  }
}

// A Pictures folder the user can read but not change: the line names its permissions, the real
// cause, wherever the folder is, and no access dialog is offered, since no answer there helps.
// The user's own rights decide, so the case runs as an ordinary user.
TEST_F(PhotoControllerTest, APicturesFolderTheUserCannotChangeNamesItsPermissionsNotTheDialog) {
  picture("a.jpg", 1);
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
  handOver(home.root().string());
  const std::string result = runAsUnprivileged([&]() -> std::string {
    fs::permissions(pictures(), fs::perms::owner_read | fs::perms::owner_exec);
    auto model = photoModel();
    model->photos().scanPhotos();
    if (!waitUntil([&] { return !model->photos().busy(); })) return "the scan did not end";
    const std::string expected =
        ostra::ostraIsVietnamese()
            ? "ZwilBrumo cần quyền truy cập thư viện ảnh: hãy cấp quyền cho ZwilBrumo qua quyền "
              "của thư mục (~/Pictures phải cho phép bạn đọc và ghi)."
            : "ZwilBrumo needs access to your photo library: give ZwilBrumo access through the "
              "folder's permissions (~/Pictures must be readable and writable by you).";
    if (model->photos().status() != expected) return "status: " + model->photos().status();
    if (model->photos().needsAccess()) return "the access dialog is offered";
    if (model->photos().scan()) return "a scan is shown";
    return "";
  });
  EXPECT_EQ(result, "");
}

TEST_F(PhotoControllerTest, AlbumAndDeleteWorkOnTheShownScan) {
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
  picture("a.jpg", 1);
  copy("a.jpg", "a copy.jpg");
  picture("b.jpg", 2);
  copy("b.jpg", "b copy.jpg");
  auto model = photoModel();
  model->photos().photoAction("album_photo_duplicates");  // no scan shown: nothing happens
  EXPECT_FALSE(model->photos().busy());

  model->photos().scanPhotos();
  finish(*model);
  ASSERT_TRUE(model->photos().scan());
  const auto extras = model->photos().scan()->duplicateCount();
  ASSERT_EQ(extras, 2);

  model->photos().photoAction("album_photo_duplicates");
  EXPECT_TRUE(model->photos().busy());
  finish(*model);
  EXPECT_EQ(
      model->photos().status(),
      "Added 2 photos to the album “ZwilBrumo – Duplicates”. Nothing was deleted — review them in "
      "the Pictures folder and delete what you don't need.");
  EXPECT_TRUE(fs::is_directory(pictures() / "ZwilBrumo – Duplicates"));

  // Declined: a success all the same, nothing moved.
  answers.confirm = false;
  model->photos().photoAction("delete_photo_duplicates");
  finish(*model);
  EXPECT_EQ(model->photos().status(),
            "Done. Deleted photos are in the Trash if you change your mind.");
  EXPECT_EQ(deletionAsked, 2u);
  std::size_t left = 0;
  for (const auto& e : fs::directory_iterator(pictures())) left += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(left, 4u);

  answers.confirm = true;
  model->photos().photoAction("delete_photo_duplicates");
  finish(*model);
  EXPECT_EQ(model->photos().status(),
            "Done. Deleted photos are in the Trash if you change your mind.");
  left = 0;
  for (const auto& e : fs::directory_iterator(pictures())) left += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(left, 2u);
  EXPECT_EQ(model->photos().scan()->duplicateCount(), extras);  // the card keeps the same scan
}

// A model built on a data folder of its own keeps its photo work there, never in the process's
// default one: the find saves its scan and the library's catalogue there, the album reads the
// scan from there, and a model opened on that folder again shows it.
TEST_F(PhotoControllerTest, PhotoWorkUsesTheDataFolderTheModelWasGiven) {
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
  picture("a.jpg", 1);
  copy("a.jpg", "a copy.jpg");
  const fs::path given = home.root() / "given data";
  ASSERT_NE(given, zwil::ZwilStore::defaultBase());
  const auto open = [&] {
    return loaded(
        std::make_unique<BrumoModel>(BrumoModel::Setup{answers.prompts(), nullptr, given}));
  };
  auto model = open();
  model->photos().scanPhotos();
  finish(*model);
  ASSERT_TRUE(model->photos().scan()) << model->photos().status();
  const auto saved = zwil::ZwilStore(given).loadPhotos("latest");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->id, model->photos().scan()->id);
  EXPECT_TRUE(fs::exists(zwil::PhotoLibrary::catalogueFile(given)));
  EXPECT_FALSE(fs::exists(zwil::ZwilStore::defaultBase()));

  model->photos().photoAction("album_photo_duplicates");
  finish(*model);
  EXPECT_EQ(
      model->photos().status(),
      "Added 1 photos to the album “ZwilBrumo – Duplicates”. Nothing was deleted — review them in "
      "the Pictures folder and delete what you don't need.");

  model.reset();
  model = open();
  ASSERT_TRUE(model->photos().scan());
  EXPECT_EQ(model->photos().scan()->id, saved->id);
}

// Closing the window while a photo deletion waits for the data folder (a cleanup holds it): the
// wait ends with the model, so no photo moves, however long the other holds on.
TEST_F(PhotoControllerTest, ClosingTheModelWhileAPhotoDeletionWaitsForTheDataFolderEndsTheWait) {
  picture("a.jpg", 1);
  copy("a.jpg", "a copy.jpg");
  auto model = photoModel();
  model->photos().scanPhotos();
  finish(*model);
  ASSERT_TRUE(model->photos().scan()) << model->photos().status();
  ASSERT_EQ(model->photos().scan()->duplicateCount(), 1);
  std::atomic<bool> asked{false};
  answers.photos.deletion = [&asked](const std::vector<std::string>&) {
    asked = true;
    return true;
  };
  auto other = std::make_unique<zwil::DataFolder::ChangeLock>(store().base);
  model->photos().photoAction("delete_photo_duplicates");
  ASSERT_TRUE(waitUntil([&] { return asked.load(); }));

  // The other holder lets go only later: a model that waited for it would then move the copy.
  std::thread letGo([&other] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    other.reset();
  });
  model.reset();
  const bool stayed = fs::exists(pictures() / "a.jpg") && fs::exists(pictures() / "a copy.jpg");
  letGo.join();
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(fs::exists(pictures() / "a copy.jpg"));
  EXPECT_EQ(inTrash(), 0u);
}

// The latest photo scan read at start may arrive late (a long history comes with it): a photo
// scan running or shown by then keeps its place, however the saved one is dated.
TEST_F(PhotoControllerTest, AnOlderSavedScanArrivingAtStartNeverReplacesTheOneShown) {
  picture("a.jpg", 1);
  copy("a.jpg", "a copy.jpg");
  LonePhotos lone(store(), answers.prompts());
  zwil::PhotoController& photos = lone.photos;
  zwil::PhotoScanResult older;
  older.id = "photos-older";
  older.created = zwil::dateFromMillis(1000.0);
  older.rules = zwil::PhotoScanResult::currentRules;

  photos.scanPhotos();
  photos.restoreLatest(older, std::nullopt);
  EXPECT_FALSE(photos.scan());  // nothing in the running scan's place
  ASSERT_TRUE(waitUntil([&] { return !photos.busy(); }));
  ASSERT_TRUE(photos.scan()) << photos.status();
  const std::string shown = photos.scan()->id;
  EXPECT_NE(shown, older.id);

  photos.restoreLatest(older, std::nullopt);
  EXPECT_EQ(photos.scan()->id, shown);
  lone.jobs.stopAndWait();
}

// After a request of the tool the latest photo scan is looked at on a worker (reading it reads
// the head of every saved photo scan); a scan found here meanwhile keeps its place.
TEST_F(PhotoControllerTest, TheLatestIsLookedAtOnAWorkerAndAScanFoundMeanwhileKeepsItsPlace) {
  picture("a.jpg", 1);
  copy("a.jpg", "a copy.jpg");
  LonePhotos lone(store(), answers.prompts());
  zwil::PhotoController& photos = lone.photos;
  const zwil::ZwilStore& data = lone.data;
  const auto saved = [&](const std::string& id, std::chrono::hours ahead) {
    zwil::PhotoScanResult scan;
    scan.id = id;
    scan.created = zwil::now() + ahead;
    scan.rules = zwil::PhotoScanResult::currentRules;
    data.savePhotos(scan);
  };
  saved("photos-tool", std::chrono::hours(1));
  photos.showLatest();
  EXPECT_FALSE(photos.scan());  // nothing was read on this thread
  ASSERT_TRUE(waitUntil([&] { return photos.scan().has_value(); }));
  EXPECT_EQ(photos.scan()->id, "photos-tool");

  saved("photos-tool-later", std::chrono::hours(2));
  std::vector<std::string> shown;
  QObject::connect(&photos, &zwil::PhotoController::scanChanged,
                   [&] { shown.push_back(photos.scan() ? photos.scan()->id : ""); });
  photos.showLatest();
  photos.scanPhotos();
  ASSERT_TRUE(waitUntil([&] { return !photos.busy(); }));
  for (int i = 0; i < 10; ++i) settle();
  ASSERT_TRUE(photos.scan()) << photos.status();
  EXPECT_EQ(shown, (std::vector<std::string>{"", photos.scan()->id}));
  lone.jobs.stopAndWait();
}

TEST_F(PhotoControllerTest, SummaryCountsIdenticalAndSimilarExtras) {
  zwil::PhotoScanResult scan;
  scan.scanned = 12;
  EXPECT_EQ(zwil::PhotoController::photoSummary(scan), "No duplicate photos among 12 photos. 🎉");

  const auto asset = [](int64_t bytes) {
    zwil::PhotoAsset a;
    a.bytes = bytes;
    return a;
  };
  zwil::PhotoGroup similar;
  similar.kind = zwil::DupGroup::Kind::similar;
  similar.others = {asset(1000), asset(2000)};
  scan.groups = {similar};
  EXPECT_EQ(zwil::PhotoController::photoSummary(scan),
            "12 photos checked: 0 identical copies (Zero KB) and 2 similar photos to review. "
            "Nothing was changed.");

  zwil::PhotoGroup exact;
  exact.others = {asset(1500000), asset(1000000)};
  scan.groups.push_back(exact);
  EXPECT_EQ(zwil::PhotoController::photoSummary(scan),
            "12 photos checked: 2 identical copies (2.5 MB) and 2 similar photos to review. "
            "Nothing was changed.");
}

}  // namespace
}  // namespace testing_support
