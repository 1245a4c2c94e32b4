// The engine's keep reasons in the interface language; runs in the English and the Vietnamese
// pass, each checking its own column.
#include <gtest/gtest.h>

#include "OstraCore/OstraL.h"
#include "ZwilBrumoApp/Views/KeepReason.h"

namespace {

using zwil::localizedReason;

struct Case {
  std::string engine;
  std::string english;
  std::string vietnamese;
};

TEST(KeepReasonTest, TranslatesTheEnginePhrasesAndKeepsWhatItDoesNotKnow) {
  const std::string similar = "Similar photos are not selected for removal unless you choose them.";
  const Case cases[] = {
      {"Kept: in a folder you chose to keep, oldest — likely the original.",
       "Kept: in a folder you chose to keep, oldest — likely the original.",
       "Giữ: nằm trong thư mục bạn chọn giữ, cũ nhất — có lẽ là bản gốc."},
      {"Kept: highest resolution (12 MP). " + similar, "Kept: highest resolution (12 MP). " + similar,
       "Giữ: độ phân giải cao nhất (12 MP). Ảnh gần giống chỉ bị bỏ khi bạn tự chọn."},
      {"Kept: the others look like copies (Downloads / \"copy\" / numbered).",
       "Kept: the others look like copies (Downloads / “copy” / numbered).",
       "Giữ: các bản kia trông như bản sao (Tải về / “copy” / đánh số)."},
      {"Kept: identical content; kept the one with the shortest path.",
       "Kept: identical content; kept the one with the shortest path.",
       "Giữ: nội dung giống hệt; giữ bản có đường dẫn ngắn nhất."},
      // Not a keep reason: as stored, the similar sentence included.
      {"", "", ""},
      {"Chosen by hand. " + similar, "Chosen by hand. " + similar, "Chosen by hand. " + similar},
      // A phrase of a later engine stays English inside the frame.
      {"Kept: best lens, oldest — likely the original.", "Kept: best lens, oldest — likely the original.",
       "Giữ: best lens, cũ nhất — có lẽ là bản gốc."},
      // One full stop only is removed: the phrase no longer matches.
      {"Kept: in a folder you chose to keep..", "Kept: in a folder you chose to keep..",
       "Giữ: in a folder you chose to keep.."},
      {"Kept: highest resolution (). " + similar, "Kept: highest resolution (). " + similar,
       "Giữ: độ phân giải cao nhất (). Ảnh gần giống chỉ bị bỏ khi bạn tự chọn."},
      {"Kept: highest resolution (640 px)\t " + similar, "Kept: highest resolution (640 px). " + similar,
       "Giữ: độ phân giải cao nhất (640 px). Ảnh gần giống chỉ bị bỏ khi bạn tự chọn."},
      // Empty pieces are kept as phrases.
      {"Kept: , .", "Kept: , .", "Giữ: , ."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(localizedReason(c.engine), ostra::ostraIsVietnamese() ? c.vietnamese : c.english)
        << c.engine;
}

}  // namespace
