// The folder the welcome screen starts from: Downloads when nothing is chosen, decided only once
// the quick folders read since the screen came on display and the folders restored at start have
// arrived, and never over a choice made meanwhile.
#include <filesystem>

#include "AppFixtures.h"
#include "ZwilBrumoApp/Model/AppOptions.h"
#include "ZwilBrumoApp/Model/DefaultFolder.h"
#include "ZwilBrumoApp/Model/PhotoController.h"
#include "ZwilBrumoApp/Model/QuickFolders.h"
#include "ZwilBrumoApp/Model/Session.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::DefaultFolder;
using zwil::QuickFolders;

class DefaultFolderTest : public AppTest {
 protected:
  void SetUp() override { fs::create_directories(downloads); }

  // Hands the session the options file and the latest scan's roots, as the model's start does,
  // and waits for the folders to arrive.
  void restore(std::vector<std::string> roots = {}) {
    session.restore(zwil::AppOptions::readFile(), std::move(roots));
    ASSERT_TRUE(waitUntil([&] { return session.restored(); }));
  }
  // Offers the default folder and waits for the quick folders read for it.
  void offerAndRead() {
    choice.offer();
    ASSERT_TRUE(waitUntil([&] { return !quick.reading(); }));
  }

  const std::string downloads = zwil::QuickFolders::list()[0].folder;
  zwil::Prompts prompts = answers.prompts();
  QObject context;
  zwil::Jobs jobs{&context};
  zwil::ZwilStore data{zwil::ZwilStore::defaultBase()};
  ostra::ActionRegistry noActions;
  zwil::Session session{prompts};
  QuickFolders quick;
  zwil::PhotoController photos{jobs, data, noActions, prompts.photos};
  DefaultFolder choice{session, quick, photos};
};

TEST_F(DefaultFolderTest, NothingChosenGetsDownloadsOnceTheFoldersAndTheLatestScanHaveArrived) {
  offerAndRead();
  EXPECT_TRUE(session.folders().empty());  // the saved folders have not had their say yet
  restore();
  EXPECT_EQ(session.folders(), std::vector<std::string>{downloads});
  EXPECT_EQ(zwil::AppOptions::savedFolders(), downloads);

  // Unchosen by the user: nothing is chosen again until the screen next comes on display.
  session.removeFolder(downloads);
  quick.refresh();
  ASSERT_TRUE(waitUntil([&] { return !quick.reading(); }));
  EXPECT_TRUE(session.folders().empty());
  EXPECT_TRUE(choice.nothingChosen());
  offerAndRead();
  EXPECT_EQ(session.folders(), std::vector<std::string>{downloads});

  // Downloads that is not a folder is not chosen.
  session.removeFolder(downloads);
  fs::remove(downloads);
  writeFile(downloads, "a file");
  offerAndRead();
  EXPECT_TRUE(session.folders().empty());
}

// The quick folders arrive after the screen shows: a choice made before they do is kept, even
// one that leaves nothing chosen.
TEST_F(DefaultFolderTest, AChoiceMadeBeforeTheFoldersArriveIsKept) {
  restore();
  const std::string other = folder("other");
  const struct {
    const char* name;
    std::function<void()> choose;
  } cases[] = {
      {"the photo library on and off",
       [&] {
         photos.setIncludePhotos(true);
         photos.setIncludePhotos(false);
       }},
      {"a folder chosen and removed",
       [&] {
         session.setFolders({other});
         session.removeFolder(other);
       }},
  };
  for (const auto& c : cases) {
    choice.offer();  // the read's answer comes through the event loop, which has not turned
    c.choose();
    ASSERT_TRUE(waitUntil([&] { return !quick.reading(); })) << c.name;
    EXPECT_TRUE(session.folders().empty()) << c.name;
  }
}

// The latest scan read at start (a large one takes a while) fills an empty saved list with its
// folders before Downloads would be chosen: the window starts from them, unsaved.
TEST_F(DefaultFolderTest, TheLatestScansFoldersComeBeforeDownloads) {
  const std::string root = folder("scanned");
  offerAndRead();
  restore({root});
  EXPECT_EQ(session.folders(), std::vector<std::string>{root});
  EXPECT_EQ(session.savedFolders(), "");
}

}  // namespace
}  // namespace testing_support
