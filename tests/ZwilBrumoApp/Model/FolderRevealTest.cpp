// The folder the file manager is asked to show for a folder a scan named: found by a walk up off
// the GUI thread, one walk at a time.
#include <filesystem>
#include <string>
#include <vector>

#include "AppFixtures.h"
#include "ZwilBrumoApp/Model/FolderReveal.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

class FolderRevealTest : public AppTest {};

TEST_F(FolderRevealTest, TheNearestFolderThatStillExistsArrivesAfterTheCallAndOneWalkAtATime) {
  const fs::path work = home.work();
  fs::create_directories(work / "Downloads");
  const struct {
    std::string asked;
    fs::path shown;
  } cases[] = {{(work / "Downloads/gone/deeper").string(), work / "Downloads"},
               {(work / "bad\xFF").string(), work},
               {(work / "Downloads").string(), work / "Downloads"},
               {"/", "/"}};
  for (const auto& c : cases) {
    zwil::FolderReveal reveal;
    std::vector<std::string> found;
    QObject::connect(&reveal, &zwil::FolderReveal::found,
                     [&found](const std::string& folder) { found.push_back(folder); });
    reveal.find(c.asked);
    EXPECT_TRUE(found.empty()) << "walked on the caller's thread: " << c.asked;
    EXPECT_TRUE(reveal.finding());
    reveal.find("/elsewhere");  // dropped: the first walk still runs
    ASSERT_TRUE(waitUntil([&] { return !reveal.finding(); })) << c.asked;
    settle();
    EXPECT_EQ(found, std::vector<std::string>{c.shown.string()}) << c.asked;
  }
}

}  // namespace
}  // namespace testing_support
