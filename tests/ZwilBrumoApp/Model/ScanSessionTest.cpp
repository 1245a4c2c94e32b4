// The scan session on its own, without the model around it: a scan on the store it was given.
#include <filesystem>
#include <set>
#include <string>

#include "AppFixtures.h"
#include "ZwilBrumoApp/Model/FindRequest.h"
#include "support/Pattern.h"

namespace testing_support {
namespace {

class ScanSessionTest : public AppTest {
 protected:
  zwil::Prompts prompts = answers.prompts();
  zwil::ZwilStore elsewhere{home.root() / "elsewhere"};
};

TEST_F(ScanSessionTest, AScanIsSavedInTheStoreItWasGivenAndShownWithItsExtrasTicked) {
  const std::string root = folder("tree");
  file("tree/a/one.txt", pattern(5000, 1));
  file("tree/b/one copy.txt", pattern(5000, 1));
  file("tree/c/unique.txt", pattern(5000, 2));
  BarePieces pieces(elsewhere, prompts);
  zwil::ScanSession& session = pieces.scan;

  session.scan({root}, zwil::findOptions(false, 0));
  ASSERT_TRUE(session.scanning());
  ASSERT_TRUE(waitUntil([&] { return !session.scanning(); }));
  ASSERT_TRUE(session.result()) << session.status();
  ASSERT_EQ(session.result()->groups.size(), 1u);
  const zwil::DupGroup& g = session.result()->groups[0];
  EXPECT_EQ(session.remove(), (std::set<std::string>{g.others[0].path}));
  EXPECT_EQ(session.selectedBytes(), 5000);
  EXPECT_EQ(session.status(), "");

  const auto saved = elsewhere.load("latest");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->id, session.result()->id);
  EXPECT_FALSE(std::filesystem::exists(store().scansFolder()));
}

}  // namespace
}  // namespace testing_support
