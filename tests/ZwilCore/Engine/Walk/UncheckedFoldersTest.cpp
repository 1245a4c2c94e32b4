#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZwilCore/Engine/Walk/UncheckedFolders.h"
#include "support/UncheckedFolderPrint.h"

using namespace zwil;
using Reason = UncheckedFolder::Reason;

// Each folder is counted once by its exact path, also past the bound where the list no longer
// names it, and also when it comes back with another reason (the walk found it unreadable, the
// finder then found it removed). The list keeps the first reason of the first 50.
TEST(UncheckedFolders, EachFolderCountsOnceByItsExactPathPastTheBound) {
  UncheckedFolders unchecked;
  WalkStats stats;
  for (int i = 0; i < 60; ++i)
    EXPECT_TRUE(unchecked.note(stats, "/srv/f" + std::to_string(i), Reason::unreadable)) << i;
  EXPECT_FALSE(unchecked.note(stats, "/srv/f55", Reason::removed));  // past the bound
  EXPECT_FALSE(unchecked.note(stats, "/srv/f3", Reason::removed));
  EXPECT_EQ(stats.skippedUnreadable, 60);
  ASSERT_EQ(stats.unreadableFolders.size(), kMaxListedFolders);
  EXPECT_EQ(stats.unreadableFolders[3], (UncheckedFolder{"/srv/f3", Reason::unreadable}));

  // Two spellings of one name are two folders on Linux.
  UncheckedFolders spellings;
  WalkStats two;
  EXPECT_TRUE(spellings.note(two, "/srv/caf\u00e9", Reason::removed));
  EXPECT_TRUE(spellings.note(two, "/srv/cafe\u0301", Reason::removed));
  EXPECT_EQ(two.skippedUnreadable, 2);
}

// A name that is not UTF-8 is named, with that reason, in a form that is; the tool's line says so.
TEST(UncheckedFolders, ANameThatIsNotUtf8IsNamedWithThatReason) {
  UncheckedFolders unchecked;
  WalkStats stats;
  EXPECT_TRUE(unchecked.note(stats, "/srv/bad\xFF", Reason::removed));
  EXPECT_TRUE(unchecked.note(stats, "/srv/bad\xFE", Reason::unreadable));  // another folder
  const std::vector<UncheckedFolder> named{{"/srv/bad\uFFFD", Reason::undecodable},
                                           {"/srv/bad\uFFFD", Reason::undecodable}};
  EXPECT_EQ(stats.unreadableFolders, named);
  EXPECT_EQ(uncheckedFolderLine(named[0]), "/srv/bad\uFFFD (name not valid UTF-8)");
  EXPECT_EQ(uncheckedFolderLine({"/srv/gone", Reason::removed}),
            "/srv/gone (removed during the scan)");
  EXPECT_EQ(uncheckedFolderLine({"/srv/shut", Reason::unreadable}), "/srv/shut");
}
