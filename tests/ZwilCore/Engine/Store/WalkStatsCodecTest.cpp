/*
 * Takes walk statistics through their JSON form and back, and checks what the decoder tolerates
 * and what it refuses. Values are encoded to a json tree, then read either from that tree with
 * decodeWalkStats or from dumped text with readWalkStats over a JsonReader; the second test holds
 * both routes to the same results. Folders that were not checked appear in two shapes, entries
 * with a path and a reason, and plain lines with the reason in brackets, and the cases cover
 * records holding both shapes or just one of them.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ZwilCore/Engine/Store/StoreCodec.h"
#include "ZwilCore/Engine/WalkStats.h"
#include "support/UncheckedFolderPrint.h"

using namespace zwil;
using nlohmann::json;

// Missing and null keys fall back to the defaults, so a record with fewer keys still loads, while
// a value of the wrong type throws instead of passing as zero.
TEST(WalkStatsCodec, LenientReadingStrictTypes) {
  EXPECT_EQ(codec::decodeWalkStats(json::object()), WalkStats{});
  WalkStats three;
  three.files = 3;
  EXPECT_EQ(codec::decodeWalkStats(json{{"files", 3}}), three);
  EXPECT_EQ(codec::decodeWalkStats(json{{"files", nullptr}, {"missingRoots", nullptr}}),
            WalkStats{});
  EXPECT_THROW(codec::decodeWalkStats(json{{"files", "3"}}), CodecError);
  EXPECT_THROW(codec::decodeWalkStats(json{{"projectFolders", {1}}}), CodecError);

  WalkStats full;
  full.hardlinks = 2;
  full.unreadableFolders = {{"/a"}, {"/b"}};
  full.missingRoots = {"/gone"};
  json j = codec::encode(full);
  // Only three fields are set above, yet 13 keys come out, so fields still at their defaults are
  // written too. A key added to or dropped from the encoder shows up here.
  EXPECT_EQ(j.size(), 13u);
  EXPECT_EQ(codec::decodeWalkStats(j), full);
}

// Each folder not checked keeps its reason through both forms, and is also written as the tool's
// line, which is all a scan held before; such a scan still reads, its reasons taken from the lines.
TEST(WalkStatsCodec, FoldersNotCheckedKeepTheirReasons) {
  using Reason = UncheckedFolder::Reason;
  WalkStats stats;
  // Matches the six folders below, which use five reasons, with unreadable twice.
  stats.skippedUnreadable = 6;
  stats.unreadableFolders = {{"/srv/locked", Reason::unreadable},
                             {"/home/ana/Downloads/line\nbreak", Reason::removed},
                             {"/home/ana/bad\uFFFD", Reason::undecodable},
                             {"/home/ana/deep", Reason::tooLong},
                             {"/home/ana/many", Reason::tooManyOpen},
                             // A real name that reads like a reason is still only a name.
                             {"/home/ana/x (removed during the scan)", Reason::unreadable}};
  const json j = codec::encode(stats);
  EXPECT_EQ(
      j.at("uncheckedFolders"),
      json::array({{{"path", "/srv/locked"}, {"reason", "unreadable"}},
                   {{"path", "/home/ana/Downloads/line\nbreak"}, {"reason", "removed"}},
                   {{"path", "/home/ana/bad\uFFFD"}, {"reason", "undecodable"}},
                   {{"path", "/home/ana/deep"}, {"reason", "tooLong"}},
                   {{"path", "/home/ana/many"}, {"reason", "tooManyOpen"}},
                   {{"path", "/home/ana/x (removed during the scan)"}, {"reason", "unreadable"}}}));
  // The plain reason adds nothing to its line and the others add a suffix. The last folder's own
  // name ends like the suffix for removed, so its line alone cannot tell the two apart.
  EXPECT_EQ(j.at("unreadableFolders"),
            (json{"/srv/locked", "/home/ana/Downloads/line\nbreak (removed during the scan)",
                  "/home/ana/bad\uFFFD (name not valid UTF-8)",
                  "/home/ana/deep (path longer than the system allows)",
                  "/home/ana/many (too many files open at once)",
                  "/home/ana/x (removed during the scan)"}));
  // Proves that the entries win over the lines when both are there: read from its line, the last
  // folder would come back as /home/ana/x with the reason removed.
  EXPECT_EQ(codec::decodeWalkStats(j), stats);
  const std::string readerText = codec::dump(j);
  codec::JsonReader reader(readerText);
  EXPECT_EQ(codec::readWalkStats(reader), stats);

  // An older scan: the lines alone.
  const json older = json{{"skippedUnreadable", 3},
                          {"unreadableFolders",
                           {"/srv/locked", "/home/ana/gone (removed during the scan)",
                            "/home/ana/bad\uFFFD (name not valid UTF-8)"}}};
  const std::vector<UncheckedFolder> read{{"/srv/locked", Reason::unreadable},
                                          {"/home/ana/gone", Reason::removed},
                                          {"/home/ana/bad\uFFFD", Reason::undecodable}};
  // With no uncheckedFolders key the suffix is cut off and becomes the reason, so "/home/ana/gone
  // (removed during the scan)" gives the path /home/ana/gone and the reason removed.
  EXPECT_EQ(codec::decodeWalkStats(older).unreadableFolders, read);
  const std::string olderReaderText = codec::dump(older);
  codec::JsonReader olderReader(olderReaderText);
  EXPECT_EQ(codec::readWalkStats(olderReader).unreadableFolders, read);

  // A reason a later version adds reads as the plain one; a folder without a path fails.
  const json later = {{"uncheckedFolders", json::array({{{"path", "/a"}, {"reason", "frozen"}}})}};
  EXPECT_EQ(codec::decodeWalkStats(later).unreadableFolders,
            (std::vector<UncheckedFolder>{{"/a", Reason::unreadable}}));
  const std::string laterReaderText = codec::dump(later);
  codec::JsonReader laterReader(laterReaderText);
  EXPECT_EQ(codec::readWalkStats(laterReader).unreadableFolders,
            (std::vector<UncheckedFolder>{{"/a", Reason::unreadable}}));
  // Unlike an unknown reason, a missing path has no fallback, so the whole record is refused.
  EXPECT_THROW(
      codec::decodeWalkStats(json{{"uncheckedFolders", json::array({{{"reason", "removed"}}})}}),
      CodecError);
  codec::JsonReader pathless(R"({"uncheckedFolders":[{"reason":"removed"}]})");
  EXPECT_THROW(codec::readWalkStats(pathless), CodecError);
}
