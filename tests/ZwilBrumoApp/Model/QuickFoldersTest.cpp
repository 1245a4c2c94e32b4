// The standard folders offered as quick choices: where they are, what the window is told of each,
// and the read on a thread of its own that nobody ever waits for.
#include <filesystem>
#include <memory>

#include <QSignalSpy>

#include "AppFixtures.h"
#include "Platform/PicturesFolder.h"
#include "ZwilBrumoApp/Model/QuickFolders.h"
#include "support/HeldRead.h"
#include "support/ScopedEnv.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::BrumoModel;
using zwil::QuickFolders;

class QuickFoldersTest : public AppTest {};

// The quick folders read through a held read: each call answers one folder named for its number.
QuickFolders::Reader heldReader(const std::shared_ptr<HeldRead>& held) {
  return [held] {
    const int call = held->pass();
    return std::vector<QuickFolders::Facts>{{"/read/" + std::to_string(call), true, call}};
  };
}

TEST_F(QuickFoldersTest, QuickFoldersFollowTheUserDirsFileElseTheHomeFolder) {
  const std::string homeDir = (home.root() / "home").string();
  auto quick = zwil::QuickFolders::list();
  ASSERT_EQ(quick.size(), 4u);
  EXPECT_EQ(quick[0], (zwil::QuickFolders::Folder{"Downloads", homeDir + "/Downloads"}));
  EXPECT_EQ(quick[1], (zwil::QuickFolders::Folder{"Desktop", homeDir + "/Desktop"}));
  EXPECT_EQ(quick[2], (zwil::QuickFolders::Folder{"Documents", homeDir + "/Documents"}));
  EXPECT_EQ(quick[3], (zwil::QuickFolders::Folder{"Pictures", homeDir + "/Pictures"}));

  writeFile(home.root() / "home/.config/user-dirs.dirs",
            "# written by xdg-user-dirs-update\n"
            "XDG_DOWNLOAD_DIR=\"$HOME/Tải xuống\"\n"
            "XDG_PICTURES_DIR=\"/srv/photos\"\n");
  quick = zwil::QuickFolders::list();
  ASSERT_EQ(quick.size(), 4u);
  EXPECT_EQ(quick[0].folder, homeDir + "/Tải xuống");
  EXPECT_EQ(quick[1].folder, homeDir + "/Desktop");
  EXPECT_EQ(quick[3].folder, "/srv/photos");
}

// The Pictures card names the folder the photo library is read from, however user-dirs.dirs
// spells it.
TEST_F(QuickFoldersTest, ThePicturesCardIsThePhotoLibrarysFolder) {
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
    EXPECT_EQ(zwil::QuickFolders::list()[3].folder, c.pictures) << c.text;
    EXPECT_EQ(platform::photoLibraryFolder(), c.pictures) << c.text;
  }
}

TEST_F(QuickFoldersTest, ShallowCountCountsVisibleEntriesDirectlyInside) {
  const std::string top = folder("top");
  file("top/one", "1");
  file("top/.hidden", "h");
  file("top/sub/deep", "d");
  folder("top/empty");
  EXPECT_EQ(zwil::QuickFolders::shallowCount(top), 3);
  EXPECT_EQ(zwil::QuickFolders::shallowCount(folder("nothing")), 0);
  EXPECT_EQ(zwil::QuickFolders::shallowCount((home.work() / "missing").string()), std::nullopt);
  EXPECT_EQ(zwil::QuickFolders::shallowCount((home.work() / "top/one").string()), std::nullopt);
}

TEST_F(QuickFoldersTest, TheModelCountsThemOnAWorkerAndAgainWhenAsked) {
  const auto quick = zwil::QuickFolders::list();
  writeFile(fs::path(quick[0].folder) / "one", "1");
  writeFile(fs::path(quick[0].folder) / "sub/two", "2");
  writeFile(fs::path(quick[0].folder) / ".hidden", "h");
  fs::create_directory_symlink(folder("elsewhere"), quick[1].folder);  // a link counts as the folder
  writeFile(quick[3].folder, "a file, not a folder");
  auto model = makeModel();
  ASSERT_TRUE(waitUntil([&] { return !model->quick().reading(); }));
  using Facts = QuickFolders::Facts;
  EXPECT_EQ(model->quick().facts(), (std::vector<Facts>{{quick[0].folder, true, 2},
                                                        {quick[1].folder, true, 0},
                                                        {quick[2].folder, false, std::nullopt},
                                                        {quick[3].folder, false, std::nullopt}}));

  QSignalSpy changed(&model->quick(), &zwil::QuickFolders::changed);
  writeFile(fs::path(quick[0].folder) / "three", "3");
  model->quick().refresh();
  EXPECT_TRUE(model->quick().reading());
  ASSERT_TRUE(waitUntil([&] { return !model->quick().reading(); }));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(model->quick().facts()[0].count, 3);
}

// A cleanup and its undo move files out of and back into the quick folders: the model has them
// counted again each time, with no window open.
TEST_F(QuickFoldersTest, TheModelCountsThemAgainAfterACleanupAndItsUndo) {
  const fs::path downloads = QuickFolders::list()[0].folder;
  const auto keeper = file("keep/report.pdf", "the same bytes");
  writeFile(downloads / "report.pdf", "the same bytes");
  writeFile(downloads / "notes.txt", "notes");
  const auto copy = entryFor(downloads / "report.pdf");
  auto model = showing(scanOf({group(1, keeper, {copy})}));
  ASSERT_TRUE(waitUntil([&] { return !model->quick().reading(); }));
  ASSERT_EQ(model->quick().facts()[0].count, 2);

  model->cleanup().trashSelected();
  finish(*model);
  ASSERT_TRUE(waitUntil([&] { return !model->quick().reading(); }));
  EXPECT_EQ(model->quick().facts()[0].count, 1);

  model->cleanup().undo(std::nullopt);
  finish(*model);
  ASSERT_TRUE(waitUntil([&] { return !model->quick().reading(); }));
  EXPECT_EQ(model->quick().facts()[0].count, 2);
}

// One read at a time: asked again during a read, the piece reads once more after it, so what it
// shows at the end was read after the last request.
TEST_F(QuickFoldersTest, ARefreshDuringAReadReadsOnceMoreAfterIt) {
  auto held = std::make_shared<HeldRead>();
  QuickFolders quick(nullptr, heldReader(held));
  QSignalSpy changed(&quick, &zwil::QuickFolders::changed);
  quick.refresh();
  ASSERT_TRUE(waitUntil([&] { return held->started == 1; }));
  quick.refresh();
  quick.refresh();
  settle();
  EXPECT_EQ(held->started, 1);
  EXPECT_TRUE(quick.facts().empty());

  held->allow();
  ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
  EXPECT_EQ(quick.facts()[0].folder, "/read/1");
  EXPECT_TRUE(quick.reading());
  ASSERT_TRUE(waitUntil([&] { return held->started == 2; }));
  held->allow();
  ASSERT_TRUE(waitUntil([&] { return !quick.reading(); }));
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(quick.facts()[0].folder, "/read/2");
  settle();
  EXPECT_EQ(held->started, 2);
}

// A read that hangs (a network home whose server is gone) holds neither the window nor its close:
// no second read piles up behind it, the piece goes without waiting, and the answer that comes
// later reaches nothing.
TEST_F(QuickFoldersTest, AReadThatHangsIsNeverWaitedFor) {
  auto held = std::make_shared<HeldRead>();
  auto quick = std::make_unique<QuickFolders>(nullptr, heldReader(held));
  quick->refresh();
  ASSERT_TRUE(waitUntil([&] { return held->started == 1; }));
  for (int i = 0; i < 5; ++i) quick->refresh();
  settle();
  EXPECT_EQ(held->started, 1);
  EXPECT_TRUE(quick->reading());

  quick.reset();
  EXPECT_EQ(held->returned, 0);  // gone while its read still hangs

  held->allow();
  ASSERT_TRUE(waitUntil([&] { return held->returned == 1; }));
  for (int i = 0; i < 10; ++i) settle();
  EXPECT_EQ(held->started, 1);
}

}  // namespace
}  // namespace testing_support
