// The photo library's card: what it shows for each state of the model's photo fields, with a
// real photo scan, a real album and a real deletion held open by the test's answer.
#include <atomic>
#include <filesystem>
#include <future>

#include <QPushButton>
#include <QVBoxLayout>

#include "AppFixtures.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/VelmLabel.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmRoot.h"
#include "Platform/PhotoGrant.h"
#include "WindowGallery.h"
#include "ZwilBrumoApp/Views/BusySpinner.h"
#include "ZwilBrumoApp/Views/PhotosCard.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "support/PictureLibrary.h"

namespace testing_support {
namespace {

using zwil::BrumoModel;
using zwil::PhotosCard;

// Exact English texts are checked in the English runs; the other runs check the same states.
bool english() { return !ostra::ostraIsVietnamese(); }

class PhotosCardTest : public AppTest {
 protected:
  std::unique_ptr<BrumoModel> photoModel() {
    return loaded(std::make_unique<BrumoModel>(answers.prompts()));
  }

  // A saved latest photo scan with one group per kind given, each with `extras` others.
  void saveScan(const std::vector<zwil::DupGroup::Kind>& kinds, int extras) {
    zwil::PhotoScanResult scan;
    scan.id = "latest";
    scan.rules = zwil::PhotoScanResult::currentRules;
    scan.scanned = 100;
    int64_t id = 0;
    for (auto kind : kinds) {
      zwil::PhotoGroup group;
      group.id = ++id;
      group.kind = kind;
      group.keeper.id = "k" + std::to_string(id);
      for (int i = 0; i < extras; ++i) {
        zwil::PhotoAsset other;
        other.id = "o" + std::to_string(id * 100 + i);
        group.others.push_back(other);
      }
      scan.groups.push_back(group);
    }
    store().savePhotos(scan);
  }

  // The card in a column as wide as the welcome view gives it.
  struct Shown {
    QWidget host;
    PhotosCard* card;
    explicit Shown(BrumoModel& model) {
      host.resize(560, 300);
      ostra::velmRoot(&host, ostra::VelmBrands::zwilbrumo());
      auto* layout = new QVBoxLayout(&host);
      card = new PhotosCard(model.photos(), &host);
      layout->addWidget(card);
      layout->addStretch(1);
      host.show();
    }
  };
};

TEST_F(PhotosCardTest, EachStateShowsItsParts) {
  const struct Case {
    const char* name;
    std::vector<zwil::DupGroup::Kind> kinds;
    bool album;
    bool remove;
    const char* albumText;
  } cases[] = {
      {"photos-card-empty", {}, false, false, ""},
      {"photos-card-similar-only", {zwil::DupGroup::Kind::similar, zwil::DupGroup::Kind::similar}, true, false,
       "Collect 6 in an Album"},
      {"photos-card-exact", {zwil::DupGroup::Kind::similar, zwil::DupGroup::Kind::exact}, true, true,
       "Collect 6 in an Album"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(std::filesystem::path(zwil::ZwilStore::defaultBase()) / "photo-scans");
    if (!c.kinds.empty()) saveScan(c.kinds, 3);
    auto model = photoModel();
    Shown shown(*model);
    EXPECT_FALSE(shown.card->spinner()->isVisible());
    EXPECT_FALSE(shown.card->accessButton()->isVisible());
    EXPECT_EQ(shown.card->albumButton()->isVisible(), c.album);
    EXPECT_EQ(shown.card->deleteButton()->isVisible(), c.remove);
    if (c.album) {
      // The similar groups' extras count too, although deletion touches identical groups only.
      if (english()) {
        EXPECT_EQ(shown.card->albumButton()->text().toStdString(), c.albumText);
      }
      EXPECT_TRUE(shown.card->albumButton()->isEnabled());
    }
    if (english()) {
      EXPECT_EQ(shown.card->statusLabel()->text().toStdString(),
                "Finds identical and similar photos. ZwilBrumo never deletes without your confirmation, and "
                "deleted photos go to the Trash.");
      EXPECT_EQ(shown.card->deleteButton()->toolTip().toStdString(),
                "ZwilBrumo asks you to confirm. Photos go to the Trash. Favorites are never deleted.");
    }
    writeGalleryPng(&shown.host, c.name);
  }
}

TEST_F(PhotosCardTest, MissingAccessShowsTheAccessButtonBesideTheActionsAndItAsksAgain) {
  saveScan({zwil::DupGroup::Kind::exact}, 2);
  platform::writePhotoGrant(platform::PhotoAccess::denied);
  auto model = photoModel();
  Shown shown(*model);
  model->photos().photoAction("album_photo_duplicates");
  ASSERT_TRUE(waitUntil([&] { return !model->photos().busy() && model->photos().needsAccess(); }));
  EXPECT_TRUE(shown.card->accessButton()->isVisible());
  EXPECT_TRUE(shown.card->albumButton()->isVisible());
  EXPECT_TRUE(shown.card->deleteButton()->isVisible());
  // A long error text is shown whole: the card grows instead of cutting it.
  EXPECT_EQ(shown.card->statusLabel()->text().toStdString(), model->photos().status());
  EXPECT_TRUE(shown.card->statusLabel()->wordWrap());
  EXPECT_GE(shown.card->statusLabel()->height(),
            shown.card->statusLabel()->heightForWidth(shown.card->statusLabel()->width()));
  writeGalleryPng(&shown.host, "photos-card-no-access");

  // The button asks the application's own question again, and the answer is kept.
  int asked = 0;
  answers.photos.access = [&] {
    ++asked;
    return platform::PhotoAccess::authorized;
  };
  shown.card->accessButton()->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(platform::readPhotoGrant(), platform::PhotoAccess::authorized);
}

TEST_F(PhotosCardTest, ARunningOperationDisablesTheActionsButNotTheAccessButton) {
  PictureLibrary library(home.root());
  library.picture("a.jpg", 1);
  library.copy("a.jpg", "a copy.jpg");
  library.picture("b.jpg", 2);
  auto model = photoModel();
  model->photos().scanPhotos();
  ASSERT_TRUE(waitUntil([&] { return !model->photos().busy(); }));
  ASSERT_TRUE(model->photos().scan()) << model->photos().status();
  Shown shown(*model);
  ASSERT_TRUE(shown.card->deleteButton()->isVisible());

  // The deletion waits on the user's answer; meanwhile the card shows the work running.
  std::promise<bool> answer;
  std::shared_future<bool> given = answer.get_future().share();
  std::atomic<int> asked{0};
  answers.photos.deletion = [&, given](const std::vector<std::string>&) {
    ++asked;
    return given.get();
  };
  shown.card->deleteButton()->click();
  ASSERT_TRUE(waitUntil([&] { return asked.load() == 1; }));
  EXPECT_TRUE(model->photos().busy());
  EXPECT_TRUE(shown.card->spinner()->isVisible());
  EXPECT_FALSE(shown.card->albumButton()->isEnabled());
  EXPECT_FALSE(shown.card->deleteButton()->isEnabled());
  writeGalleryPng(&shown.host, "photos-card-busy");
  answer.set_value(true);
  ASSERT_TRUE(waitUntil([&] { return !model->photos().busy(); }));
  EXPECT_FALSE(shown.card->spinner()->isVisible());
  EXPECT_TRUE(shown.card->albumButton()->isEnabled());
  // One of the two identical pictures is kept, the other went to the Trash.
  EXPECT_NE(std::filesystem::exists(library.folder() / "a copy.jpg"),
            std::filesystem::exists(library.folder() / "a.jpg"));
  EXPECT_TRUE(std::filesystem::exists(library.folder() / "b.jpg"));
  if (english()) {
    EXPECT_EQ(shown.card->statusLabel()->text().toStdString(),
              "Done. Deleted photos are in the Trash if you change your mind.");
  }
  writeGalleryPng(&shown.host, "photos-card-done");
}

}  // namespace
}  // namespace testing_support
