// Choosing the folders for the next scan: adding, removing, toggling, remembering.
#include <QSignalSpy>

#include <memory>

#include "AppFixtures.h"
#include "ZwilBrumoApp/Model/AppOptions.h"
#include "ZwilBrumoApp/Model/Session.h"
#include "support/HeldRead.h"

namespace testing_support {
namespace {

using zwil::BrumoModel;

class SessionTest : public AppTest {
 protected:
  zwil::Prompts prompts = answers.prompts();
};

TEST_F(SessionTest, AddingAppendsNewFoldersOnceAndAlwaysRewritesTheSavedList) {
  const std::string a = folder("a"), b = folder("b"), c = folder("c");
  auto model = makeModel();
  model->session().setFolders({a, b});
  // Already chosen, and twice in one call: nothing is appended twice.
  model->session().setFolders({b, c, c, a});
  EXPECT_EQ(model->session().folders(), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(model->session().savedFolders(), a + "\n" + b + "\n" + c);

  // Nothing new: the list stays, the saved text is written again from it.
  saveFoldersText("stale");
  model->session().setFolders({a});
  EXPECT_EQ(model->session().folders(), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(model->session().savedFolders(), a + "\n" + b + "\n" + c);
}

TEST_F(SessionTest, RemovingAndTogglingKeepTheSavedListEqualToTheFolders) {
  const std::string a = folder("a"), b = folder("b"), c = folder("c");
  auto model = makeModel();
  model->session().setFolders({a, b});
  QSignalSpy changed(&model->session(), &zwil::Session::foldersChanged);

  model->session().toggleFolder(c);
  EXPECT_EQ(model->session().folders(), (std::vector<std::string>{a, b, c}));
  model->session().toggleFolder(c);
  EXPECT_EQ(model->session().folders(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(model->session().savedFolders(), a + "\n" + b);

  model->session().removeFolder(a);
  EXPECT_EQ(model->session().folders(), (std::vector<std::string>{b}));
  model->session().removeFolder(a);  // not chosen: nothing removed, still saved
  model->session().removeFolder(b);
  EXPECT_TRUE(model->session().folders().empty());
  EXPECT_EQ(model->session().savedFolders(), "");
  EXPECT_EQ(changed.count(), 5);
}

TEST_F(SessionTest, TheChooserShowsItsMessageAndItsFoldersAreAppended) {
  const std::string a = folder("a"), b = folder("b");
  auto model = makeModel();
  answers.folders = {b, a};
  model->session().addFolder();
  ASSERT_EQ(answers.chooserMessages.size(), 1u);
  EXPECT_EQ(answers.chooserMessages[0],
            "Choose folders to check for duplicates. Nothing is changed until you confirm.");
  EXPECT_EQ(model->session().folders(), (std::vector<std::string>{b, a}));

  // Stopped: nothing changes.
  answers.folders = {};
  saveFoldersText("untouched");
  model->session().addFolder();
  EXPECT_EQ(model->session().folders(), (std::vector<std::string>{b, a}));
  EXPECT_EQ(model->session().savedFolders(), "untouched");
}

// The look for the saved folders, held: it finds every path given.
zwil::Session::Existing heldLook(const std::shared_ptr<HeldRead>& held) {
  return [held](const std::vector<std::string>& paths) {
    held->pass();
    return paths;
  };
}

// The saved folders are looked for on a thread nobody waits for: the session goes on meanwhile,
// a choice made before they arrive is the user's and stays, and a session that goes while the
// look still hangs does not wait for it.
TEST_F(SessionTest, TheSavedFoldersAreLookedForOnAThreadNobodyWaitsFor) {
  const std::string saved = folder("saved"), picked = folder("picked");
  saveFoldersText(saved);
  auto held = std::make_shared<HeldRead>();
  zwil::Session session(prompts, nullptr, heldLook(held));
  session.restore(zwil::AppOptions::readFile(), {});
  ASSERT_TRUE(waitUntil([&] { return held->started == 1; }));
  settle();
  EXPECT_FALSE(session.restored());
  EXPECT_TRUE(session.folders().empty());
  session.setFolders({picked});
  held->allow();
  ASSERT_TRUE(waitUntil([&] { return session.restored(); }));
  EXPECT_EQ(session.folders(), std::vector<std::string>{picked});
  EXPECT_EQ(session.savedFolders(), picked);

  auto hung = std::make_shared<HeldRead>();
  auto going = std::make_unique<zwil::Session>(prompts, nullptr, heldLook(hung));
  going->restore(zwil::AppOptions::readFile(), {});
  ASSERT_TRUE(waitUntil([&] { return hung->started == 1; }));
  going.reset();
  EXPECT_EQ(hung->returned, 0);  // gone while its look still hangs
  hung->allow();
  ASSERT_TRUE(waitUntil([&] { return hung->returned == 1; }));
  for (int i = 0; i < 10; ++i) settle();
}

}  // namespace
}  // namespace testing_support
