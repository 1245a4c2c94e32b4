/*
 * Checks a table of os-release texts against the display name expected from each, then that the
 * running system yields one.
 */
#include <gtest/gtest.h>

#include "Platform/SystemName.h"

namespace {

TEST(SystemName, ReadsTheNameAndVersionAsOsReleaseWritesThem) {
  struct Case {
    const char* text;
    const char* name;
  };
  // A non-empty PRETTY_NAME wins; otherwise NAME is joined to the version, so Alpine with 3.19
  // gives "Alpine 3.19", and without either name the result is empty.
  const Case cases[] = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"NAME=Fedora\nVERSION=\"39 (Workstation Edition)\"\n", "Fedora 39 (Workstation Edition)"},
      {"NAME='Arch Linux'\nVERSION_ID=rolling\n", "Arch Linux rolling"},
      {"NAME=\"Void\"\n", "Void"},
      {"# comment\n\nPRETTY_NAME=\"Say \\\"hi\\\" \\\\ OS\"\r\n", "Say \"hi\" \\ OS"},
      {"PRETTY_NAME=\"\"\nNAME=Alpine\nVERSION_ID=3.19\n", "Alpine 3.19"},
      {"ID=debian\nVERSION_ID=12\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::systemNameFromOsRelease(c.text), c.name) << c.text;
}

TEST(SystemName, TheRunningSystemHasAName) {
  // The text differs between machines, so only its presence can be checked.
  EXPECT_FALSE(platform::systemNameAndVersion().empty());
}

}  // namespace
