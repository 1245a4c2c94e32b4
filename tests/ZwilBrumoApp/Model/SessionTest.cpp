// Choosing the folders for the next scan: adding, removing, toggling, remembering.
#include <QSignalSpy>

#include "AppFixtures.h"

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

}  // namespace
}  // namespace testing_support
