/*
 * Checks the tables that pair macOS texts with their Linux wording. The first test also looks each
 * macOS text up through forLinux; the second goes over the bilingual interface pairs in both
 * languages. Two texts are pinned by length as well.
 */
#include <string>

#include <gtest/gtest.h>

#include "Platform/LinuxWording.h"

namespace {

using platform::LinuxWording::Replacement;

TEST(LinuxWording, EveryReplacementDropsTheMacFacilityAndMapsBack) {
  ASSERT_FALSE(platform::LinuxWording::all().empty());
  for (const Replacement& r : platform::LinuxWording::all()) {
    EXPECT_NE(r.macText, r.linuxText);
    for (const char* mac : {"System Settings", "Privacy & Security", "macOS", "Finder", "Mac"})
      EXPECT_EQ(r.linuxText.find(mac), std::string_view::npos) << r.linuxText;
    // The lookup needs the full macOS text and must lead to this very entry, so two entries with
    // the same macOS text and different replacements would fail here.
    EXPECT_EQ(platform::LinuxWording::forLinux(r.macText), r.linuxText);
  }
  // A text without a replacement comes back unchanged.
  EXPECT_EQ(platform::LinuxWording::forLinux("Scan cancelled."), "Scan cancelled.");
}

TEST(LinuxWording, TheWindowsPairsNameNoMacFacilityInEitherLanguage) {
  ASSERT_FALSE(platform::LinuxWording::interfaceAll().empty());
  for (const auto& r : platform::LinuxWording::interfaceAll()) {
    // A pair may share its wording in one language, as long as the other differs.
    EXPECT_TRUE(r.macText.english != r.linuxText.english || r.macText.vietnamese != r.linuxText.vietnamese)
        << r.macText.english;
    for (std::string_view text : {r.linuxText.english, r.linuxText.vietnamese}) {
      for (const char* mac : {"System Settings", "Privacy & Security", "macOS", "Finder", "Mac", "\u2318",
                              "Recently Deleted", "Photos library", "in Photos", "Cài đặt hệ thống",
                              "Đã xoá gần đây", "Thư viện Photos"})
        EXPECT_EQ(text.find(mac), std::string_view::npos) << text;
    }
  }
}

TEST(LinuxWording, ThePhotoAccessTextsKeepTheirMacFormToTheByte) {
  // The macOS texts are matched as received, so they must stay exact.
  EXPECT_EQ(platform::LinuxWording::kPhotosLimited.macText.size(), 135u);
  // The size counts bytes, not characters, so swapping a typographic quote for a plain one would
  // show.
  EXPECT_EQ(platform::LinuxWording::kPhotosDenied.macText.size(), 106u);
}

}  // namespace
