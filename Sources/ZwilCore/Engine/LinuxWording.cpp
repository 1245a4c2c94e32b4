/*
 * Rewrites user-facing text phrase by phrase. onLinux copies its input and runs each table row
 * over the whole copy in turn, so later rows see what earlier ones wrote, while standsAlone
 * rejects matches inside a longer word. The table is constant and nothing is kept between calls.
 */
#include "ZwilCore/Engine/LinuxWording.h"

namespace zwil::LinuxWording {

namespace {

// Order matters: with "in Finder" ahead of "Show in Finder", the button's name would turn into
// "Show in the file manager".
constexpr Replacement kTable[] = {
    {"in System Settings \u2192 Privacy & Security \u2192 Files and Folders",
     "through the folders' permissions"},
    {"in System Settings \u2192 Privacy & Security \u2192 Photos",
     "in the application's Photos access dialog"},
    {"this Mac", "this computer"},
    {"my Mac", "my computer"},
    {"\u2318", "Ctrl+"},
    {"Show in Finder", "Show in Folder"},
    {"the Finder", "the file manager"},
    {"in Finder", "in the file manager"},
    {"macOS shows its confirmation", "ZwilBrumo asks"},
    {"macOS asks", "ZwilBrumo asks"},
    {"the Apple Photos library", "the photo library (the Pictures folder)"},
    {"Photos' Recently Deleted for 30 days", "the Trash"},
    {"Recently Deleted (30 days)", "the Trash"},
    {"the Applications folder", "an installed location"},
};

bool isWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// True when the phrase found at `at` is not part of a longer word ("my Macintosh").
bool standsAlone(const std::string& text, std::size_t at, std::string_view phrase) {
  const std::size_t end = at + phrase.size();
  if (isWordByte(phrase.front()) && at > 0 && isWordByte(text[at - 1])) return false;
  if (isWordByte(phrase.back()) && end < text.size() && isWordByte(text[end])) return false;
  return true;
}

}  // namespace

std::span<const Replacement> table() { return kTable; }

std::string onLinux(std::string_view text) {
  std::string out(text);
  for (const Replacement& r : kTable) {
    std::size_t at = out.find(r.macWords);
    while (at != std::string::npos) {
      if (standsAlone(out, at, r.macWords)) {
        out.replace(at, r.macWords.size(), r.linuxWords);
        // Resuming after the inserted words keeps a row from matching its own output.
        at = out.find(r.macWords, at + r.linuxWords.size());
      } else {
        at = out.find(r.macWords, at + 1);
      }
    }
  }
  return out;
}

}  // namespace zwil::LinuxWording
