// Photo-library work from the window: the photo actions' local work on a real Pictures folder in
// the temporary home, with the texts the window shows.
#include <filesystem>

#include "AppFixtures.h"
#include "OstraCore/ActionRegistry.h"
#include "Platform/PhotoGrant.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "OstraCore/OstraL.h"
#include "support/AsUser.h"
#include "support/ImageFiles.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::BrumoModel;

class BrumoPhotosTest : public AppTest {
 protected:
  void SetUp() override {
    fs::create_directories(pictures());
    answers.photos.deletion = [this](const std::vector<std::string>& paths) {
      deletionAsked += paths.size();
      return answers.confirm;
    };
  }

  fs::path pictures() const { return home.root() / "home/Pictures"; }
  std::unique_ptr<BrumoModel> photoModel() {
    return loaded(std::make_unique<BrumoModel>(answers.prompts()));
  }
  // A picture of its own: blocks of pseudo-random shades, unlike any other seed's.
  void picture(const std::string& name, int seed) {
    saveImage(paint(64, 48,
                    [seed](int x, int y, uint8_t* rgba) {
                      uint32_t h = static_cast<uint32_t>((x / 8) * 73856093 ^ (y / 8) * 19349663 ^ seed * 83492791);
                      h ^= h >> 13;
                      h *= 0x5bd1e995u;
                      h ^= h >> 15;
                      rgba[0] = static_cast<uint8_t>(h);
                      rgba[1] = static_cast<uint8_t>(h >> 8);
                      rgba[2] = static_cast<uint8_t>(h >> 16);
                    }),
              (pictures() / name).string());
  }
  void copy(const std::string& from, const std::string& to) { fs::copy_file(pictures() / from, pictures() / to); }
  static void finish(BrumoModel& model) {
    ASSERT_TRUE(waitUntil([&] { return !model.photoBusy(); }));
  }

  std::size_t deletionAsked = 0;
};

TEST_F(BrumoPhotosTest, ScanShowsTheSummaryOfTheSavedPhotoScan) {
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
  picture("a.jpg", 1);
  copy("a.jpg", "a copy.jpg");
  copy("a.jpg", "a copy 2.jpg");
  picture("b.jpg", 2);
  auto model = photoModel();
  model->scanPhotos();
  EXPECT_TRUE(model->photoBusy());
  EXPECT_EQ(model->photoStatus(), "Scanning the photo library… large libraries take a few minutes.");
  EXPECT_FALSE(model->photoScan());
  finish(*model);
  ASSERT_TRUE(model->photoScan()) << model->photoStatus();
  EXPECT_EQ(model->photoScan()->scanned, 4);
  EXPECT_EQ(model->photoStatus(), BrumoModel::photoSummary(*model->photoScan()));
  EXPECT_EQ(model->photoStatus().rfind("4 photos checked: 2 identical copies (", 0), 0u) << model->photoStatus();
}

// The window shows the scan its find made, even when another saved scan reads as newer (one
// dated ahead by a wrong clock).
TEST_F(BrumoPhotosTest, ScanShowsTheScanItMadeNotTheNewestSaved) {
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
  model->scanPhotos();
  finish(*model);
  ASSERT_TRUE(model->photoScan()) << model->photoStatus();
  EXPECT_NE(model->photoScan()->id, ahead.id);
  EXPECT_EQ(model->photoScan()->scanned, 2);
  EXPECT_EQ(model->photoScan()->groups.size(), 1u);
  EXPECT_EQ(model->photoStatus(), BrumoModel::photoSummary(*model->photoScan()));
}

TEST_F(BrumoPhotosTest, NoDuplicatesSaysSo) {
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
  picture("a.jpg", 1);
  picture("b.png", 4);
  auto model = photoModel();
  model->setPhotoYear("");
  model->scanPhotos();
  finish(*model);
  EXPECT_EQ(model->photoStatus(), "No duplicate photos among 2 photos. 🎉");
}

TEST_F(BrumoPhotosTest, TheYearTypedIsUsedWhenItIsAWholeNumber) {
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
    model->setPhotoYear(c.typed);
    model->scanPhotos();
    finish(*model);
    ASSERT_TRUE(model->photoScan()) << c.typed << ": " << model->photoStatus();
    const std::string scope = model->photoScan()->scope;
    EXPECT_EQ(scope.find("2024") != std::string::npos, c.yearUsed) << "'" << c.typed << "': " << scope;
  }

  // A year the action refuses: its own message, the scan gone.
  model->setPhotoYear("1850");
  model->scanPhotos();
  finish(*model);
  EXPECT_EQ(model->photoStatus(), "year must be like 2025.");
  EXPECT_FALSE(model->photoScan());
  EXPECT_FALSE(model->photoNeedsAccess());
}

TEST_F(BrumoPhotosTest, MissingAccessShowsTheAccessTextsUntilTheNextScan) {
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
    model->scanPhotos();
    EXPECT_FALSE(model->photoNeedsAccess());  // cleared as the scan starts
    finish(*model);
    EXPECT_EQ(model->photoStatus(), c.status);
    EXPECT_TRUE(model->photoNeedsAccess());
    EXPECT_FALSE(model->photoScan());
  }
}

// A Pictures folder the user can read but not change: the line names its permissions, the real
// cause, wherever the folder is, and no access dialog is offered, since no answer there helps.
// The user's own rights decide, so the case runs as an ordinary user.
TEST_F(BrumoPhotosTest, APicturesFolderTheUserCannotChangeNamesItsPermissionsNotTheDialog) {
  picture("a.jpg", 1);
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
  handOver(home.root().string());
  const std::string result = runAsUnprivileged([&]() -> std::string {
    fs::permissions(pictures(), fs::perms::owner_read | fs::perms::owner_exec);
    auto model = photoModel();
    model->scanPhotos();
    if (!waitUntil([&] { return !model->photoBusy(); })) return "the scan did not end";
    const std::string expected =
        ostra::ostraIsVietnamese()
            ? "ZwilBrumo cần quyền truy cập thư viện ảnh: hãy cấp quyền cho ZwilBrumo qua quyền "
              "của thư mục (~/Pictures phải cho phép bạn đọc và ghi)."
            : "ZwilBrumo needs access to your photo library: give ZwilBrumo access through the "
              "folder's permissions (~/Pictures must be readable and writable by you).";
    if (model->photoStatus() != expected) return "status: " + model->photoStatus();
    if (model->photoNeedsAccess()) return "the access dialog is offered";
    if (model->photoScan()) return "a scan is shown";
    return "";
  });
  EXPECT_EQ(result, "");
}

TEST_F(BrumoPhotosTest, AlbumAndDeleteWorkOnTheShownScan) {
  platform::writePhotoGrant(platform::PhotoAccess::authorized);
  picture("a.jpg", 1);
  copy("a.jpg", "a copy.jpg");
  picture("b.jpg", 2);
  copy("b.jpg", "b copy.jpg");
  auto model = photoModel();
  model->photoAction("album_photo_duplicates");  // no scan shown: nothing happens
  EXPECT_FALSE(model->photoBusy());

  model->scanPhotos();
  finish(*model);
  ASSERT_TRUE(model->photoScan());
  const auto extras = model->photoScan()->duplicateCount();
  ASSERT_EQ(extras, 2);

  model->photoAction("album_photo_duplicates");
  EXPECT_TRUE(model->photoBusy());
  finish(*model);
  EXPECT_EQ(model->photoStatus(),
            "Added 2 photos to the album “ZwilBrumo – Duplicates”. Nothing was deleted — review them in "
            "the Pictures folder and delete what you don't need.");
  EXPECT_TRUE(fs::is_directory(pictures() / "ZwilBrumo – Duplicates"));

  // Declined: a success all the same, nothing moved.
  answers.confirm = false;
  model->photoAction("delete_photo_duplicates");
  finish(*model);
  EXPECT_EQ(model->photoStatus(), "Done. Deleted photos are in the Trash if you change your mind.");
  EXPECT_EQ(deletionAsked, 2u);
  std::size_t left = 0;
  for (const auto& e : fs::directory_iterator(pictures())) left += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(left, 4u);

  answers.confirm = true;
  model->photoAction("delete_photo_duplicates");
  finish(*model);
  EXPECT_EQ(model->photoStatus(), "Done. Deleted photos are in the Trash if you change your mind.");
  left = 0;
  for (const auto& e : fs::directory_iterator(pictures())) left += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(left, 2u);
  EXPECT_EQ(model->photoScan()->duplicateCount(), extras);  // the card keeps the same scan
}

// A model built on a data folder of its own keeps its photo work there, never in the process's
// default one: the find saves its scan and the library's catalogue there, the album reads the
// scan from there, and a model opened on that folder again shows it.
TEST_F(BrumoPhotosTest, PhotoWorkUsesTheDataFolderTheModelWasGiven) {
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
  model->scanPhotos();
  finish(*model);
  ASSERT_TRUE(model->photoScan()) << model->photoStatus();
  const auto saved = zwil::ZwilStore(given).loadPhotos("latest");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->id, model->photoScan()->id);
  EXPECT_TRUE(fs::exists(zwil::PhotoLibrary::catalogueFile(given)));
  EXPECT_FALSE(fs::exists(zwil::ZwilStore::defaultBase()));

  model->photoAction("album_photo_duplicates");
  finish(*model);
  EXPECT_EQ(
      model->photoStatus(),
      "Added 1 photos to the album “ZwilBrumo – Duplicates”. Nothing was deleted — review them in "
      "the Pictures folder and delete what you don't need.");

  model.reset();
  model = open();
  ASSERT_TRUE(model->photoScan());
  EXPECT_EQ(model->photoScan()->id, saved->id);
}

TEST_F(BrumoPhotosTest, SummaryCountsIdenticalAndSimilarExtras) {
  zwil::PhotoScanResult scan;
  scan.scanned = 12;
  EXPECT_EQ(BrumoModel::photoSummary(scan), "No duplicate photos among 12 photos. 🎉");

  const auto asset = [](int64_t bytes) {
    zwil::PhotoAsset a;
    a.bytes = bytes;
    return a;
  };
  zwil::PhotoGroup similar;
  similar.kind = zwil::DupGroup::Kind::similar;
  similar.others = {asset(1000), asset(2000)};
  scan.groups = {similar};
  EXPECT_EQ(BrumoModel::photoSummary(scan),
            "12 photos checked: 0 identical copies (Zero KB) and 2 similar photos to review. Nothing was changed.");

  zwil::PhotoGroup exact;
  exact.others = {asset(1500000), asset(1000000)};
  scan.groups.push_back(exact);
  EXPECT_EQ(BrumoModel::photoSummary(scan),
            "12 photos checked: 2 identical copies (2.5 MB) and 2 similar photos to review. Nothing was changed.");
}

}  // namespace
}  // namespace testing_support
