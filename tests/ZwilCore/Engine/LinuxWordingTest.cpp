/*
 * Checks that Mac wording in a message is exchanged for its Linux counterpart, first in sample
 * texts and then for each entry of the replacement table itself.
 */
#include "ZwilCore/Engine/LinuxWording.h"

#include <string>

#include <gtest/gtest.h>

namespace zwil {
namespace {

// Phrases are replaced inside longer text, and what surrounds them, such as the count and the path
// in the first row, must come through unchanged. Context picks the replacement: "Show in Finder"
// becomes Folder, while "from the Finder" becomes the file manager.
TEST(LinuxWording, SendsTheUserToLinuxCounterparts) {
  struct Case {
    const char* mac;
    const char* linux_;
  } cases[] = {
      {"2 folder(s) could not be read — give ZwilBrumo access in System Settings → Privacy & "
       "Security → Files and Folders: /u1",
       "2 folder(s) could not be read — give ZwilBrumo access through the folders' permissions: "
       "/u1"},
      {"Allow access in System Settings → Privacy & Security → Photos.",
       "Allow access in the application's Photos access dialog."},
      {"clean up my Mac", "clean up my computer"},
      {"Free space on this Mac", "Free space on this computer"},
      {"Open (⌘O)", "Open (Ctrl+O)"},
      {"Show in Finder", "Show in Folder"},
      {"restore them from the Finder", "restore them from the file manager"},
      {"macOS asks the user to confirm", "ZwilBrumo asks the user to confirm"},
      {"macOS shows its confirmation", "ZwilBrumo asks"},
      {"For the Apple Photos library use", "For the photo library (the Pictures folder) use"},
      {"moves to Photos' Recently Deleted for 30 days", "moves to the Trash"},
      {"Move it to the Applications folder", "Move it to an installed location"},
      // Words for what Linux never shows, and words that only contain a phrase, stay.
      {"3 iCloud file(s) not downloaded", "3 iCloud file(s) not downloaded"},
      {"DuplicateFinder, my Macintosh HD", "DuplicateFinder, my Macintosh HD"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LinuxWording::onLinux(c.mac), c.linux_) << c.mac;
}

// Each phrase appears twice in the input, so replacing just its first occurrence fails.
TEST(LinuxWording, NoReplacementBringsBackAMacPhrase) {
  for (const auto& r : LinuxWording::table()) {
    const std::string twice = std::string(r.macWords) + " / " + std::string(r.macWords);
    const std::string once = std::string(r.linuxWords) + " / " + std::string(r.linuxWords);
    EXPECT_EQ(LinuxWording::onLinux(twice), once) << r.macWords;
    // The replacement is searched for all the table's Mac phrases, its own included. If one were
    // found, translating a text again, or applying a later entry, could alter words already
    // translated.
    for (const auto& other : LinuxWording::table())
      EXPECT_EQ(once.find(other.macWords), std::string::npos)
          << r.macWords << " -> " << other.macWords;
  }
}

}  // namespace
}  // namespace zwil
