// The cleanup controller on its own, over a bare scan session: it moves the session's ticked
// files, keeps the session locked meanwhile, and keeps its journal in the store it was given.
#include <filesystem>

#include "AppFixtures.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::CleanupController;

class CleanupControllerTest : public AppTest {
 protected:
  zwil::Prompts prompts = answers.prompts();
  zwil::ZwilStore elsewhere{home.root() / "elsewhere"};
};

TEST_F(CleanupControllerTest, TheSessionsTickedFilesMoveAndComeBackThroughTheStoreGiven) {
  auto k = file("k", "pair"), x = file("x", "pair");
  BarePieces pieces(elsewhere, prompts);
  pieces.scan.restore(scanOf({group(1, k, {x})}));

  pieces.cleanup.trashSelected();
  EXPECT_TRUE(pieces.cleanup.busy());
  EXPECT_TRUE(pieces.scan.locked());
  ASSERT_TRUE(waitUntil([&] { return !pieces.cleanup.busy(); }));
  EXPECT_FALSE(pieces.scan.locked());
  EXPECT_FALSE(fs::exists(x.path));
  EXPECT_EQ(inTrash(), 1u);
  EXPECT_FALSE(pieces.scan.result());
  EXPECT_TRUE(pieces.scan.remove().empty());
  EXPECT_EQ(pieces.cleanup.toast(), "Moved 1 files to the Trash (4 bytes). Undo with Ctrl+Z.");
  ASSERT_EQ(pieces.cleanup.history().size(), 1u);
  EXPECT_EQ(CleanupController::journalsOf(elsewhere).size(), 1u);
  EXPECT_TRUE(CleanupController::journalsOf(store()).empty());

  pieces.cleanup.undo(std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return !pieces.cleanup.busy(); }));
  EXPECT_TRUE(fs::exists(x.path));
  EXPECT_EQ(pieces.cleanup.toast(), "Restored 1 files.");
  ASSERT_EQ(pieces.cleanup.history().size(), 1u);
  EXPECT_TRUE(pieces.cleanup.history()[0].undone);
}

}  // namespace
}  // namespace testing_support
