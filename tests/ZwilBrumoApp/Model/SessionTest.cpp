// Choosing the folders for the next scan: adding, removing, toggling, remembering, quick folders.
#include <QSignalSpy>

#include "AppFixtures.h"
#include "Platform/PicturesFolder.h"
#include "support/ScopedEnv.h"

namespace testing_support {
namespace {

using zwil::BrumoModel;

class BrumoFoldersTest : public AppTest {};

TEST_F(BrumoFoldersTest, AddingAppendsNewFoldersOnceAndAlwaysRewritesTheSavedList) {
  const std::string a = folder("a"), b = folder("b"), c = folder("c");
  auto model = makeModel();
  model->setFolders({a, b});
  // Already chosen, and twice in one call: nothing is appended twice.
  model->setFolders({b, c, c, a});
  EXPECT_EQ(model->folders(), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(model->savedFolders(), a + "\n" + b + "\n" + c);

  // Nothing new: the list stays, the saved text is written again from it.
  saveFoldersText("stale");
  model->setFolders({a});
  EXPECT_EQ(model->folders(), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(model->savedFolders(), a + "\n" + b + "\n" + c);
}

TEST_F(BrumoFoldersTest, RemovingAndTogglingKeepTheSavedListEqualToTheFolders) {
  const std::string a = folder("a"), b = folder("b"), c = folder("c");
  auto model = makeModel();
  model->setFolders({a, b});
  QSignalSpy changed(model.get(), &BrumoModel::foldersChanged);

  model->toggleFolder(c);
  EXPECT_EQ(model->folders(), (std::vector<std::string>{a, b, c}));
  model->toggleFolder(c);
  EXPECT_EQ(model->folders(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(model->savedFolders(), a + "\n" + b);

  model->removeFolder(a);
  EXPECT_EQ(model->folders(), (std::vector<std::string>{b}));
  model->removeFolder(a);  // not chosen: nothing removed, still saved
  model->removeFolder(b);
  EXPECT_TRUE(model->folders().empty());
  EXPECT_EQ(model->savedFolders(), "");
  EXPECT_EQ(changed.count(), 5);
}

TEST_F(BrumoFoldersTest, TheChooserShowsItsMessageAndItsFoldersAreAppended) {
  const std::string a = folder("a"), b = folder("b");
  auto model = makeModel();
  answers.folders = {b, a};
  model->addFolder();
  ASSERT_EQ(answers.chooserMessages.size(), 1u);
  EXPECT_EQ(answers.chooserMessages[0],
            "Choose folders to check for duplicates. Nothing is changed until you confirm.");
  EXPECT_EQ(model->folders(), (std::vector<std::string>{b, a}));

  // Cancelled: nothing changes.
  answers.folders = {};
  saveFoldersText("untouched");
  model->addFolder();
  EXPECT_EQ(model->folders(), (std::vector<std::string>{b, a}));
  EXPECT_EQ(model->savedFolders(), "untouched");
}

TEST_F(BrumoFoldersTest, QuickFoldersFollowTheUserDirsFileElseTheHomeFolder) {
  const std::string homeDir = (home.root() / "home").string();
  auto quick = BrumoModel::quickFolders();
  ASSERT_EQ(quick.size(), 4u);
  EXPECT_EQ(quick[0], (BrumoModel::QuickFolder{"Downloads", homeDir + "/Downloads"}));
  EXPECT_EQ(quick[1], (BrumoModel::QuickFolder{"Desktop", homeDir + "/Desktop"}));
  EXPECT_EQ(quick[2], (BrumoModel::QuickFolder{"Documents", homeDir + "/Documents"}));
  EXPECT_EQ(quick[3], (BrumoModel::QuickFolder{"Pictures", homeDir + "/Pictures"}));

  writeFile(home.root() / "home/.config/user-dirs.dirs",
            "# written by xdg-user-dirs-update\n"
            "XDG_DOWNLOAD_DIR=\"$HOME/Tải xuống\"\n"
            "XDG_PICTURES_DIR=\"/srv/photos\"\n");
  quick = BrumoModel::quickFolders();
  ASSERT_EQ(quick.size(), 4u);
  EXPECT_EQ(quick[0].folder, homeDir + "/Tải xuống");
  EXPECT_EQ(quick[1].folder, homeDir + "/Desktop");
  EXPECT_EQ(quick[3].folder, "/srv/photos");
}

// The Pictures card names the folder the photo library is read from, however user-dirs.dirs
// spells it.
TEST_F(BrumoFoldersTest, ThePicturesCardIsThePhotoLibrarysFolder) {
  ScopedEnv noOverride("ZWILBRUMO_PHOTOS_LIBRARY", nullptr);
  const std::string homeDir = (home.root() / "home").string();
  const struct {
    const char* text;
    std::string pictures;
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", homeDir + "/My \"Pics\""},
      {"XDG_PICTURES_DIR=\"Pictures\"\n", homeDir + "/Pictures"},
      {"XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\n", "/b"},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", homeDir},
  };
  for (const auto& c : cases) {
    writeFile(home.root() / "home/.config/user-dirs.dirs", c.text);
    EXPECT_EQ(BrumoModel::quickFolders()[3].folder, c.pictures) << c.text;
    EXPECT_EQ(platform::photoLibraryFolder(), c.pictures) << c.text;
  }
}

TEST_F(BrumoFoldersTest, ShallowCountCountsVisibleEntriesDirectlyInside) {
  const std::string top = folder("top");
  file("top/one", "1");
  file("top/.hidden", "h");
  file("top/sub/deep", "d");
  folder("top/empty");
  EXPECT_EQ(BrumoModel::shallowCount(top), 3);
  EXPECT_EQ(BrumoModel::shallowCount(folder("nothing")), 0);
  EXPECT_EQ(BrumoModel::shallowCount((home.work() / "missing").string()), std::nullopt);
  EXPECT_EQ(BrumoModel::shallowCount((home.work() / "top/one").string()), std::nullopt);
}

}  // namespace
}  // namespace testing_support
