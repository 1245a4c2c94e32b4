// The file scan from the window: progress, result with its selection, stop, failures, saving;
// and the scan session on its own, without the model around it, on the store it was given.
#include <QSignalSpy>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "AppFixtures.h"
#include "ZwilBrumoApp/Model/FindRequest.h"
#include "support/Pattern.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::BrumoModel;

// Scans run for real over small files written under the fixture's work folder. A test starts a
// scan, waits until scanning() falls back to false, then checks result, ticks, status and what
// reached the store. Progress and the end of the scan arrive through queued calls, so what is
// checked straight after scan() is the state that scan() itself set.
class ScanSessionTest : public AppTest {
 protected:
  // Runs a scan to its end.
  void scanToEnd(BrumoModel& model) {
    model.scan();
    // scanning() has to be true as soon as scan() returns. Without this check a scan that did not
    // start would pass the wait below at once. A failed ASSERT leaves just this helper, and the
    // calling test goes on to its own checks.
    ASSERT_TRUE(model.scanSession().scanning());
    ASSERT_TRUE(waitUntil([&] { return !model.scanSession().scanning(); }));
  }
  zwil::Prompts prompts = answers.prompts();
  // A second store beside the fixture's own store(), so that a test can tell which of the two a
  // scan was written to.
  zwil::ZwilStore elsewhere{home.root() / "elsewhere"};
};

TEST_F(ScanSessionTest, FinishedScanIsShownSavedAndItsExtrasTicked) {
  const std::string root = folder("tree");
  // The same size and second argument give two files the same bytes. The third file has their size
  // but other bytes, so size alone cannot sort it out.
  file("tree/a/one.txt", pattern(5000, 1));
  file("tree/b/one copy.txt", pattern(5000, 1));
  file("tree/c/unique.txt", pattern(5000, 2));
  auto model = makeModel();
  model->session().setFolders({root});
  // Chosen before the scan, to show that a scan neither resets the filter nor loses groups to it:
  // result() below still holds its one group.
  model->scanSession().setFilter(zwil::GroupFilter::similar);
  QSignalSpy statuses(&model->scanSession(), &zwil::ScanSession::statusChanged);

  model->scan();
  EXPECT_TRUE(model->scanSession().scanning());
  EXPECT_EQ(model->scanSession().status(), "Scanning…");
  EXPECT_FALSE(model->scanSession().result());
  ASSERT_TRUE(waitUntil([&] { return !model->scanSession().scanning(); }));

  ASSERT_TRUE(model->scanSession().result());
  ASSERT_EQ(model->scanSession().result()->groups.size(), 1u);
  const auto& g = model->scanSession().result()->groups[0];
  // Which of the two copies becomes the keeper is left to the engine, so the expected path is read
  // from the group's extras.
  EXPECT_EQ(model->scanSession().remove(), (std::set<std::string>{g.others[0].path}));
  EXPECT_EQ(model->scanSession().status(), "");
  EXPECT_EQ(model->scanSession().filter(),
            zwil::GroupFilter::similar);  // the filter chosen earlier stays
  EXPECT_GE(statuses.count(), 3);  // "Scanning…", the engine's texts, then ""
  EXPECT_EQ(model->scanSession().result()->roots, (std::vector<std::string>{root}));

  // Saved: the next start shows it again.
  auto again = makeModel();
  // A second model over the same store finds the scan without running one, and the equal id shows
  // that it is the same scan.
  ASSERT_TRUE(again->scanSession().result());
  EXPECT_EQ(again->scanSession().result()->id, model->scanSession().result()->id);
}

TEST_F(ScanSessionTest, ProgressTextsAreTheEnginesInOrder) {
  const std::string root = folder("tree");
  // Three pairs of 100, 101 and 102 bytes, so there are duplicates for the engine to work through.
  for (int i = 0; i < 3; ++i) {
    file("tree/x" + std::to_string(i), pattern(100 + static_cast<std::size_t>(i), 7));
    file("tree/y" + std::to_string(i), pattern(100 + static_cast<std::size_t>(i), 7));
  }
  auto model = makeModel();
  model->session().setFolders({root});
  std::vector<std::string> seen;
  // Reads the status inside the signal, so the list holds what a view would have shown at each
  // change. A slot that looked later could miss texts already replaced.
  QObject::connect(&model->scanSession(), &zwil::ScanSession::statusChanged,
                   [&] { seen.push_back(model->scanSession().status()); });
  scanToEnd(*model);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), "Scanning…");
  EXPECT_EQ(seen[1], "Listing files…");
  EXPECT_EQ(seen.back(), "");
}

TEST_F(ScanSessionTest, ASecondScanReplacesResultAndSelectionInTheSameOrderOfChanges) {
  const std::string root = folder("tree");
  file("tree/a1", pattern(700, 3));
  file("tree/a2", pattern(700, 3));
  file("tree/a3", pattern(700, 3));
  auto model = makeModel();
  model->session().setFolders({root});
  scanToEnd(*model);
  ASSERT_TRUE(model->scanSession().result());
  ASSERT_EQ(model->scanSession().result()->groups.size(), 1u);
  const zwil::DupGroup first = model->scanSession().result()->groups[0];
  // Leaves the keeper and the second extra ticked, which differs from the default of both extras.
  // If the next scan carried old ticks over, the comparison with the default selection would fail.
  model->scanSession().keepOnly(first.others[0],
                                first);  // the user's own choice, dropped by the next scan
  file("tree/b1", pattern(900, 4));
  file("tree/b2", pattern(900, 4));

  // Each change as the views see it: the field's value at its signal.
  std::vector<std::string> changes;
  // The label and the reader are copied into the slot, because both are gone from this lambda once
  // it returns; the shared list is captured by reference and outlives the scan. Connecting after
  // the first scan keeps that scan's signals out of the list.
  const auto record = [&](void (zwil::ScanSession::*signal)(), std::string what, auto value) {
    QObject::connect(&model->scanSession(), signal, [&changes, what, value] { changes.push_back(what + "=" + value()); });
  };
  // A view that hears of the result already finds its ticks and their sum.
  record(&zwil::ScanSession::resultChanged, "result", [&] {
    return std::to_string(
               model->scanSession().result() ? model->scanSession().result()->groups.size() : 0) +
           " ticked " + std::to_string(model->scanSession().remove().size()) + " of " +
           std::to_string(model->scanSession().selectedBytes());
  });
  record(&zwil::ScanSession::removeChanged, "remove",
         [&] { return std::to_string(model->scanSession().remove().size()); });
  record(&zwil::ScanSession::scanningChanged, "scanning",
         [&] { return std::string(model->scanSession().scanning() ? "yes" : "no"); });
  record(&zwil::ScanSession::statusChanged, "status",
         [&] { return std::string(model->scanSession().status().empty() ? "-" : "text"); });
  scanToEnd(*model);

  ASSERT_TRUE(model->scanSession().result());
  ASSERT_EQ(model->scanSession().result()->groups.size(), 2u);
  std::set<std::string> expected;
  for (const zwil::DupGroup& g : model->scanSession().result()->groups)
    for (const zwil::FileEntry& other : g.others) expected.insert(other.path);
  EXPECT_EQ(model->scanSession().remove(), expected) << "the new scan's default selection";
  // Eight entries keep the first four and the last four from overlapping, and keep the iterator
  // arithmetic below inside the vector.
  ASSERT_GE(changes.size(), 8u);
  // The old result and its ticks are both gone by the time the result signal is sent: it reads 0
  // ticked of 0 bytes although the remove signal comes after it.
  EXPECT_EQ(std::vector<std::string>(changes.begin(), changes.begin() + 4),
            (std::vector<std::string>{"scanning=yes", "result=0 ticked 0 of 0", "remove=0",
                                      "status=text"}));
  // The three 700-byte files give two extras and the 900-byte pair gives one: 3 ticked, 2 * 700 +
  // 900 = 2300 bytes. The result comes before scanning ends, so a view that reacts to the end
  // already finds it.
  EXPECT_EQ(std::vector<std::string>(changes.end() - 4, changes.end()),
            (std::vector<std::string>{"result=2 ticked 3 of 2300", "remove=3", "scanning=no",
                                      "status=-"}));
  // Between start and end there may be progress texts and nothing else; with exactly eight changes
  // the loop has no entries to check.
  for (auto it = changes.begin() + 4; it != changes.end() - 4; ++it) EXPECT_EQ(*it, "status=text");
}

TEST_F(ScanSessionTest, MinimumSizeIsTakenFromTheOptionInMebibytes) {
  const std::string root = folder("tree");
  // Half a mebibyte is 524288 bytes, so the small pair lies one byte under that limit and the big
  // pair exactly on it.
  file("tree/small1", pattern(524287, 3));
  file("tree/small2", pattern(524287, 3));
  file("tree/big1", pattern(524288, 4));
  file("tree/big2", pattern(524288, 4));
  auto model = makeModel();
  model->session().setFolders({root});
  model->session().setSimilar(false);
  // At 0.5 the big pair still counts, so the limit is inclusive. Zero, a negative number and NaN
  // all mean no minimum; NaN needs its own handling because converting it to an integer is
  // undefined. At 1.0 the limit is 1048576 bytes and both pairs fall below it.
  const struct {
    double mib;
    std::size_t groups;
  } cases[] = {{0.5, 1}, {0.0, 2}, {-1.0, 2}, {std::nan(""), 2}, {1.0, 0}};
  for (const auto& c : cases) {
    model->session().setMinSizeMB(c.mib);
    scanToEnd(*model);
    // A scan that finds no groups still has a result, as the 1.0 case needs; an absent result
    // would mean that the scan failed.
    ASSERT_TRUE(model->scanSession().result()) << c.mib << ": " << model->scanSession().status();
    EXPECT_EQ(model->scanSession().result()->groups.size(), c.groups) << c.mib;
  }
}

TEST_F(ScanSessionTest, StopEndsTheScanWithTheEnginesMessageAndShowsNothing) {
  const std::string root = folder("tree");
  // Pair i is 64 + i bytes long, so no two pairs share a size and a full scan finds 1500 groups.
  // The 3000 files in 30 folders also give the scan enough work to be stopped in the middle.
  for (int i = 0; i < 1500; ++i) {
    file("tree/d" + std::to_string(i % 30) + "/a" + std::to_string(i), pattern(64 + static_cast<std::size_t>(i), 9));
    file("tree/d" + std::to_string(i % 30) + "/b" + std::to_string(i), pattern(64 + static_cast<std::size_t>(i), 9));
  }
  auto model = makeModel();
  model->session().setFolders({root});
  const auto savedBefore = fs::exists(store().scansFolder());
  model->scan();
  // Stopping just raises the flag. The scan is over when the worker has seen it and scanning()
  // turns false, hence the wait.
  model->scanSession().stopFlag()->stop();
  ASSERT_TRUE(waitUntil([&] { return !model->scanSession().scanning(); }));
  EXPECT_EQ(model->scanSession().status(), "Scan cancelled.");
  EXPECT_FALSE(model->scanSession().result());
  EXPECT_TRUE(model->scanSession().remove().empty());
  // Compared with the state before the scan, so the check holds whether or not the folder was
  // already there.
  EXPECT_EQ(fs::exists(store().scansFolder()), savedBefore);

  // The next scan gets a fresh flag: the old Stop does not reach it.
  auto oldFlag = model->scanSession().stopFlag();
  scanToEnd(*model);
  EXPECT_NE(model->scanSession().stopFlag(), oldFlag);
  ASSERT_TRUE(model->scanSession().result());
  // The full count shows that the second scan ran to its end and was not cut short by the earlier
  // stop.
  EXPECT_EQ(model->scanSession().result()->groups.size(), 1500u);
}

TEST_F(ScanSessionTest, FailuresShowTheEnginesMessageAndLeaveTheResultEmpty) {
  const std::string plain = file("plain.txt", "x").path;
  const struct {
    const char* name;
    std::string root;
  } cases[] = {
      {"missing folder", (home.work() / "nowhere").string()},
      {"a file as the folder", plain},
      {"a system folder", "/proc"},
  };
  // Each case gets a new model. None of these scans yields a result, so none is saved for the next
  // model to show.
  for (const auto& c : cases) {
    auto model = makeModel();
    model->session().setFolders({c.root});
    scanToEnd(*model);
    EXPECT_FALSE(model->scanSession().result()) << c.name;
    EXPECT_TRUE(model->scanSession().remove().empty()) << c.name;
    EXPECT_FALSE(model->scanSession().status().empty()) << c.name;
    // The wording of the message is left open, but the starting text must have been replaced, or
    // the window would seem to be scanning still.
    EXPECT_NE(model->scanSession().status(), "Scanning…") << c.name;
    model->session().removeFolder(c.root);
  }
}

TEST_F(ScanSessionTest, NoFoldersOrAScanAlreadyRunningStartsNothing) {
  auto model = makeModel();
  QSignalSpy scanning(&model->scanSession(), &zwil::ScanSession::scanningChanged);
  model->scan();
  model->scanSelected();
  EXPECT_FALSE(model->scanSession().scanning());
  // No signal at all, so the scan did not flicker on and off between the checks either.
  EXPECT_EQ(scanning.count(), 0);

  const std::string root = folder("tree");
  for (int i = 0; i < 200; ++i) file("tree/f" + std::to_string(i), pattern(50, static_cast<unsigned>(i % 100)));
  model->session().setFolders({root});
  model->scan();
  auto flag = model->scanSession().stopFlag();
  model->scan();  // ignored while the first runs
  // A scan that starts gets a fresh flag, so the same flag means that the second call left the
  // running scan alone and Stop still reaches it.
  EXPECT_EQ(model->scanSession().stopFlag(), flag);
  ASSERT_TRUE(waitUntil([&] { return !model->scanSession().scanning(); }));
  // One change to scanning and one back; a second scan would have made it four.
  EXPECT_EQ(scanning.count(), 2);
}

// A scan the store cannot keep is still shown, and the store's reason with it: it will not come
// back at the next start, and a cleanup of it would be refused.
TEST_F(ScanSessionTest, AResultThatCannotBeSavedIsShownWithTheStoresReason) {
  const std::string root = folder("tree");
  file("tree/a", pattern(300, 5));
  file("tree/b", pattern(300, 5));
  fs::create_directories(store().base);
  // A plain file in the place of the folder makes the save fail while the scan itself can succeed.
  writeFile(store().scansFolder(), "a file where the scans folder should be");
  auto model = makeModel();
  model->session().setFolders({root});
  scanToEnd(*model);
  ASSERT_TRUE(model->scanSession().result());
  std::string reason;
  try {
    // Saves the same result directly to obtain the store's own message, so the test does not
    // depend on its wording.
    store().save(*model->scanSession().result());
  } catch (const std::exception& e) {
    reason = e.what();
  }
  ASSERT_FALSE(reason.empty());
  EXPECT_EQ(model->scanSession().status(), reason);
  EXPECT_FALSE(makeModel()->scanSession().result());
  // A scan that is saved clears the reason.
  fs::remove(store().scansFolder());
  scanToEnd(*model);
  EXPECT_EQ(model->scanSession().status(), "");
  EXPECT_TRUE(makeModel()->scanSession().result());
}

TEST_F(ScanSessionTest, NewScanLeavesTheResultButKeepsFoldersAndFilter) {
  const std::string root = folder("tree");
  file("tree/a", pattern(300, 5));
  file("tree/b", pattern(300, 5));
  auto model = makeModel();
  model->session().setFolders({root});
  // Set to a value other than the default, all, so that a reset to the default would show.
  model->scanSession().setFilter(zwil::GroupFilter::identical);
  scanToEnd(*model);
  ASSERT_TRUE(model->scanSession().result());
  model->scanSession().newScan();
  EXPECT_FALSE(model->scanSession().result());
  EXPECT_TRUE(model->scanSession().remove().empty());
  EXPECT_EQ(model->scanSession().status(), "");
  EXPECT_EQ(model->session().folders(), (std::vector<std::string>{root}));
  EXPECT_EQ(model->scanSession().filter(), zwil::GroupFilter::identical);
}

TEST_F(ScanSessionTest, ClosingTheModelDuringAScanStopsIt) {
  const std::string root = folder("tree");
  for (int i = 0; i < 500; ++i) {
    file("tree/a" + std::to_string(i), pattern(1000 + static_cast<std::size_t>(i), 11));
    file("tree/b" + std::to_string(i), pattern(1000 + static_cast<std::size_t>(i), 11));
  }
  auto model = makeModel();
  model->session().setFolders({root});
  model->scan();
  model.reset();  // waits for the worker; its queued calls die with the model
  // Lets pending events run after the model is gone; a call still aimed at it would show itself
  // here.
  settle();
  SUCCEED();
}

TEST_F(ScanSessionTest, AScanIsSavedInTheStoreItWasGivenAndShownWithItsExtrasTicked) {
  const std::string root = folder("tree");
  file("tree/a/one.txt", pattern(5000, 1));
  file("tree/b/one copy.txt", pattern(5000, 1));
  file("tree/c/unique.txt", pattern(5000, 2));
  // Stands in for the model: the session gets its store directly, and no BrumoModel is made in
  // this test.
  BarePieces pieces(elsewhere, prompts);
  zwil::ScanSession& session = pieces.scan;

  session.scan({root}, zwil::findOptions(false, 0));
  ASSERT_TRUE(session.scanning());
  ASSERT_TRUE(waitUntil([&] { return !session.scanning(); }));
  ASSERT_TRUE(session.result()) << session.status();
  ASSERT_EQ(session.result()->groups.size(), 1u);
  const zwil::DupGroup& g = session.result()->groups[0];
  EXPECT_EQ(session.remove(), (std::set<std::string>{g.others[0].path}));
  // One extra of 5000 bytes is ticked; the keeper and the unique file add nothing.
  EXPECT_EQ(session.selectedBytes(), 5000);
  EXPECT_EQ(session.status(), "");

  const auto saved = elsewhere.load("latest");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->id, session.result()->id);
  // The fixture's own store stays without a scans folder, so the session wrote to the store it was
  // handed and not to the usual one.
  EXPECT_FALSE(std::filesystem::exists(store().scansFolder()));
}

}  // namespace
}  // namespace testing_support
