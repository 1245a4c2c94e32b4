// The window's texts for a Vietnamese user: the arguments land in their numbered places. Runs
// only in the Vietnamese pass of the suite (ZWIL_TEST_LANGUAGE=vi).
#include <filesystem>

#include "AppFixtures.h"
#include "OstraCore/OstraL.h"
#include "support/TrashFiles.h"

namespace testing_support {
namespace {

// Checks whole Vietnamese sentences, so a misplaced argument or an untranslated part fails the
// comparison. One test takes a cleanup and its undo through the model, reading the status while
// each runs and the toast after it; the other calls the photo summary directly with made-up
// results.
class VietnameseTextsTest : public AppTest {
 protected:
  void SetUp() override {
    if (!ostra::ostraIsVietnamese()) GTEST_SKIP() << "English pass";
  }
};

TEST_F(VietnameseTextsTest, CleanupAndUndoSpeakVietnamese) {
  // Three files with the same 7 bytes: k is kept and x and y go, which gives the "2 file (14
  // byte)" expected below.
  auto k = file("k", "vietnam"), x = file("x", "vietnam"), y = file("y", "vietnam");
  // The scan is saved before the model is made, so the model starts with these copies selected.
  auto model = [&] {
    store().save(scanOf({group(1, k, {x, y})}));
    return makeModel();
  }();
  model->cleanup().trashSelected();
  // Read before finish(), since the toast replaces this progress text once the move is done.
  EXPECT_EQ(model->scanSession().status(), "Đang chuyển 2 file vào Thùng rác…");
  finish(*model);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].message, "Chuyển 2 file (14 byte) vào Thùng rác?");
  EXPECT_EQ(answers.asked[0].confirmButton, "Chuyển vào Thùng rác");
  EXPECT_EQ(answers.asked[0].cancelButton, "Huỷ");
  EXPECT_EQ(model->cleanup().toast(),
            "Đã chuyển 2 file vào Thùng rác (14 byte). Hoàn tác bằng Ctrl+Z.");

  // With the Trash emptied, the undo finds neither file: 0 restored, 2 reported as failed.
  testing_support::emptyTrash();
  model->cleanup().undo(std::nullopt);
  EXPECT_EQ(model->scanSession().status(), "Đang khôi phục 2 file…");
  finish(*model);
  EXPECT_EQ(model->cleanup().toast(), "Đã khôi phục 0 file.");
  EXPECT_EQ(model->scanSession().status(),
            "2 file không khôi phục được (đã đổ Thùng rác, hoặc chỗ cũ đã có file mới).");
  ASSERT_FALSE(zwil::QuickFolders::list().empty());
  EXPECT_EQ(zwil::QuickFolders::list()[0].label, "Tải về");
}

// Byte texts follow the window's language: no plural, a decimal comma, zero as "0 KB".
TEST_F(VietnameseTextsTest, PhotoSummaryWritesBytesInVietnamese) {
  const auto summary = [](std::optional<int64_t> bytes) {
    zwil::PhotoScanResult scan;
    scan.scanned = 3;
    zwil::PhotoGroup group;
    // One group with one extra copy gives the count of 1; only its bytes vary between the calls.
    group.others.emplace_back().bytes = bytes;
    scan.groups.push_back(group);
    return zwil::PhotoController::photoSummary(scan);
  };
  EXPECT_EQ(summary(220),
            "Đã xem 3 ảnh: 1 bản sao giống hệt (220 byte) và 0 ảnh gần giống để bạn xem lại. "
            "Chưa thay đổi gì.");
  // A copy of unknown size still counts as a copy but adds nothing to the bytes.
  EXPECT_EQ(summary(std::nullopt),
            "Đã xem 3 ảnh: 1 bản sao giống hệt (0 KB) và 0 ảnh gần giống để bạn xem lại. "
            "Chưa thay đổi gì.");
  EXPECT_EQ(summary(1'234'567),
            "Đã xem 3 ảnh: 1 bản sao giống hệt (1,2 MB) và 0 ảnh gần giống để bạn xem lại. "
            "Chưa thay đổi gì.");
}

}  // namespace
}  // namespace testing_support
