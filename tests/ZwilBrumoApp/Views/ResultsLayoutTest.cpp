// The results view at the window's minimum size with long texts, in English and Vietnamese,
// light and dark: every action stays whole on screen. Runs of the suite with ZWIL_APP_GALLERY
// set also write the screens as PNGs there (with groups, empty, filtered).
#include <QAbstractButton>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdlib>
#include <filesystem>

#include "ControlOverlap.h"
#include "OstraUI/UpdaterModel.h"
#include "OstraUI/VelmBanner.h"
#include "OstraUI/VelmPrimaryPushButton.h"
#include "OstraUI/VelmRing.h"
#include "ResultsFixtures.h"
#include "ZwilBrumoApp/Views/FileLine.h"
#include "ZwilBrumoApp/Views/GroupRow.h"
#include "ZwilBrumoApp/Views/MainView.h"
#include "ZwilBrumoApp/Views/MainWindow.h"
#include "ZwilBrumoApp/Views/ResultsFilter.h"
#include "ZwilBrumoApp/Views/ResultsGroupList.h"
#include "ZwilBrumoApp/Views/SkippedNotes.h"
#include "ZwilBrumoApp/Views/SummaryCard.h"
#include "support/ImageFiles.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::DupGroup;
using zwil::FileEntry;

constexpr QSize kMinimum{720, 600};

class ResultsLayoutTest : public ResultsTest {
 protected:
  FileEntry photo(const std::string& relative, uint8_t r, uint8_t g, uint8_t b) const {
    const fs::path path = home.work() / relative;
    fs::create_directories(path.parent_path());
    saveImage(paint(96, 72,
                    [&](int x, int y, uint8_t* rgba) {
                      const bool band = (x / 12 + y / 12) % 2 == 0;
                      rgba[0] = band ? r : static_cast<uint8_t>(r / 2);
                      rgba[1] = band ? g : static_cast<uint8_t>(g / 2);
                      rgba[2] = band ? b : static_cast<uint8_t>(b / 2);
                    }),
              path.string());
    FileEntry entry = entryFor(path.string());
    entry.kind = FileEntry::Kind::image;
    return entry;
  }

  // Groups of every kind with long names, and a walk that skipped folders of each noted kind.
  zwil::ScanResult richScan() const {
    const std::string longName = "Ảnh kỷ niệm chuyến đi Đà Lạt cùng cả gia đình mùa hè năm hai nghìn "
                                 "không trăm hai mươi tư (bản sao cuối cùng).jpg";
    auto p1 = photo("Ảnh/Đà Lạt/" + longName, 220, 120, 40);
    auto p2 = photo("Tải về/bản sao/lưu trữ/" + longName, 220, 120, 40);
    auto p3 = photo("Ảnh/chỉnh sửa/beach-edit.jpg", 40, 140, 220);
    auto p4 = photo("Ảnh/beach.jpg", 40, 140, 220);
    auto d1 = file("Documents/Report 2024.pdf", std::string(48'000, 'r'));
    auto d2 = file("Downloads/Report 2024 (1).pdf", std::string(48'000, 'r'));
    auto d3 = file("Downloads/Report 2024 copy.pdf", std::string(48'000, 'r'));
    auto s1 = file("Music/song.mp3", std::string(3'000, 's'));
    auto s2 = file("Music/Old/song.mp3", std::string(3'000, 's'));
    s1.kind = s2.kind = FileEntry::Kind::audio;
    DupGroup exactPhotos = group(1, p1, {p2});
    exactPhotos.reason = "Kept: in a folder you chose to keep, the others look like copies (Downloads / "
                         "\"copy\" / numbered), oldest — likely the original.";
    DupGroup documents = group(2, d1, {d2, d3});
    documents.reason = "Kept: the others look like copies (Downloads / \"copy\" / numbered).";
    DupGroup songs = group(3, s1, {s2});
    songs.keeper.cloudSync = "Dropbox";
    DupGroup similar = group(4, p4, {p3}, DupGroup::Kind::similar);
    similar.reason = "Kept: highest resolution (6912 px). Similar photos are not selected for removal "
                     "unless you choose them.";
    zwil::ScanResult scan = scanOf({exactPhotos, documents, songs, similar});
    scan.stats.files = 1234;
    for (int n = 0; n < 3; ++n)
      scan.stats.unreadableFolders.push_back({"/srv/locked/" + std::to_string(n)});
    scan.stats.skippedProjects = 7;
    scan.stats.projectFolders = {"/home/u/code/app"};
    return scan;
  }

  // Every button of the view is shown whole inside the window.
  void expectActionsWhole() {
    const QRect inside = window->rect();
    for (QAbstractButton* button : view->findChildren<QAbstractButton*>()) {
      if (!button->isVisibleTo(window.get())) continue;
      const QRect at(button->mapTo(window.get(), QPoint(0, 0)), button->size());
      // Rows scrolled partly out of the list are clipped by the list: checked below.
      if (view->groupList() && view->groupList()->isAncestorOf(button)) continue;
      const QString name = button->text().isEmpty() ? button->toolTip() : button->text();
      EXPECT_TRUE(inside.contains(at)) << name.toStdString();
      EXPECT_GE(button->width(), button->minimumSizeHint().width()) << name.toStdString();
      if (!button->text().isEmpty() && !button->icon().isNull()) continue;
      EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
          << name.toStdString();
    }
    // The file lines fully inside the list keep every action whole.
    zwil::ResultsGroupList* list = view->groupList();
    if (!list) return;
    const QRect visible = list->viewport()->rect();
    std::vector<QWidget*> rows;
    for (zwil::FileLine* line : list->lines()) rows.push_back(line);
    for (zwil::GroupRow* row : list->rows()) rows.push_back(row);
    for (QWidget* row : rows) {
      const QRect at(row->mapTo(list->viewport(), QPoint(0, 0)), row->size());
      if (!visible.contains(at)) continue;
      for (QAbstractButton* button : row->findChildren<QAbstractButton*>()) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        EXPECT_TRUE(row->rect().contains(QRect(button->mapTo(row, QPoint(0, 0)), button->size())))
            << button->text().toStdString();
      }
    }
  }

  void picture(const std::string& name) {
    const char* folder = std::getenv("ZWIL_APP_GALLERY");
    if (!folder || !*folder) return;
    // The thumbnails made and the ring's movement over, as a user would see the screen.
    thumbnails.waitForDone();
    settle();
    if (zwil::SummaryCard* card = view->summaryCard())
      waitUntil([&] { return card->ring()->shownProgress() == card->ring()->progress(); }, 3000);
    fs::create_directories(folder);
    ASSERT_TRUE(window->grab().save(QString::fromStdString((fs::path(folder) / name).string())));
  }
};

TEST_F(ResultsLayoutTest, TheMinimumWindowKeepsEveryActionWholeWithGroups) {
  open(richScan(), {900, 720});
  expectActionsWhole();
  picture("results.png");  // the application's default size, as the README shows it
  model->cleanup().undo(std::nullopt);  // a status line below the findings
  finish(*model);
  window->resize(kMinimum);
  settle();
  expectActionsWhole();
  picture("results-min.png");
  view->filter()->segment(zwil::GroupFilter::similar)->click();
  settle();
  expectActionsWhole();
  picture("results-filtered.png");
  view->filter()->segment(zwil::GroupFilter::identical)->click();
  view->groupList()->verticalScrollBar()->setValue(view->groupList()->verticalScrollBar()->maximum());
  settle();
  expectActionsWhole();
  picture("results-end.png");  // the notes, the photo card and the last-cleanup bar below the groups
}

TEST_F(ResultsLayoutTest, TheMinimumWindowKeepsEveryActionWholeWithoutGroups) {
  zwil::ScanResult scan = scanOf({});
  scan.stats.files = 0;
  scan.stats.unreadableFolders = {{"/srv/locked"}};
  scan.stats.skippedProjects = 2;
  scan.stats.skippedCloudOnly = 3;
  open(scan, kMinimum);
  model->cleanup().undo(std::nullopt);
  finish(*model);
  settle();
  expectActionsWhole();
  picture("results-empty.png");
}

// The chosen segment stands out by its fill as well as its bold title, in every appearance: the
// colours are sampled from the drawn filter, beside the titles.
TEST_F(ResultsLayoutTest, TheChosenFilterSegmentStandsOutByFillAndBold) {
  open(richScan(), {900, 720});
  zwil::ResultsFilter* filter = view->filter();
  ASSERT_TRUE(filter);
  const auto sample = [&](const QImage& image, int value) {
    const QRect at = filter->segment(static_cast<zwil::GroupFilter>(value))->geometry();
    return image.pixelColor(at.left() + 5, at.center().y());
  };
  const auto distance = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
  };
  for (int chosen = 0; chosen < 3; ++chosen) {
    SCOPED_TRACE("chosen " + std::to_string(chosen));
    filter->segment(static_cast<zwil::GroupFilter>(chosen))->click();
    settle();
    const QImage image = filter->grab().toImage();
    for (int other = 0; other < 3; ++other) {
      EXPECT_EQ(filter->segment(static_cast<zwil::GroupFilter>(other))->font().bold(),
                other == chosen)
          << other;
      if (other == chosen) continue;
      EXPECT_GE(distance(sample(image, chosen), sample(image, other)), 120)
          << sample(image, chosen).name().toStdString() << " against "
          << sample(image, other).name().toStdString();
    }
  }
}

// The real window, resized to the minimum it gives the window manager, with every bar the results
// screen can show below its list (selection, skipped notes, last cleanup): nothing is drawn over
// anything else and nothing is cut off, with groups and without.
TEST_F(ResultsLayoutTest, TheWindowsOwnMinimumHoldsTheResultsScreen) {
  zwil::CleanupJournal journal;
  journal.created = zwil::dateFromMillis(1'600'000'000'000.0);  // before the scan
  journal.moves = {{"/a", "/t/a", 1}};
  store().record(journal);
  zwil::ScanResult empty = scanOf({});
  empty.stats.unreadableFolders = {{"/srv/locked"}};
  empty.stats.skippedProjects = 2;
  for (const zwil::ScanResult& scan : {richScan(), empty}) {
    SCOPED_TRACE(scan.groups.empty() ? "without groups" : "with groups");
    store().save(scan);
    model = makeModel();
    ostra::UpdaterModel updater;
    zwil::MainWindow main(*model, updater, &thumbnails);
    main.show();
    finish(*model);
    ASSERT_EQ(main.mainView()->screen(), zwil::MainView::Screen::results);
    main.resize(main.minimumSize());
    settle();
    EXPECT_EQ(main.size(), main.minimumSize());
    EXPECT_GE(main.mainView()->width(), zwil::MainView::kMinimumSize.width());
    EXPECT_GE(main.mainView()->height(), zwil::MainView::kMinimumSize.height());
    for (const std::string& fault : layoutFaults(&main)) ADD_FAILURE() << fault;
  }
}

// The window keeps the size it was shown at while the results screen fills with every bar, note,
// banner and card it can show, and its minimum, the same on every screen, leaves room for a
// panel and a title bar on a 1366 x 768 screen: the group list, with the banner, notes, card and
// bar scrolling in it, is the one part that scrolls and has the height the window leaves.
TEST_F(ResultsLayoutTest, TheWindowNeverResizesItselfForTheFullestResultsScreen) {
  constexpr int kLaptopRoom = 700;
  zwil::CleanupJournal older, newer;
  older.created = zwil::dateFromMillis(1'500'000'000'000.0);
  older.moves = {{"/a", "/t/a", 1}};
  newer.created = zwil::dateFromMillis(1'600'000'000'000.0);  // both before the scan
  newer.moves = {{"/b", "/t/b", 1}};
  store().record(older);
  store().record(newer);
  savePhotoPair();
  store().save(richScan());
  model = makeModel();
  ostra::UpdaterModel updater;
  zwil::MainWindow main(*model, updater);
  main.show();
  finish(*model);
  const QSize shown = main.size();
  EXPECT_EQ(shown, QSize(900, 720));
  EXPECT_LE(main.minimumHeight(), kLaptopRoom);
  // The newer cleanup's file is gone from the Trash: its undo leaves a status banner, and the
  // older cleanup's bar.
  model->cleanup().undo(std::nullopt);
  finish(*model);
  settle();
  auto* results = qobject_cast<zwil::ResultsView*>(main.mainView()->screenWidget());
  ASSERT_TRUE(results);
  // The banner above the groups shows with the list at its top, what follows the groups once
  // the list is scrolled down to it.
  QScrollBar* scroll = results->groupList()->verticalScrollBar();
  scroll->setValue(0);
  for (QWidget* part : {static_cast<QWidget*>(results->statusBanner()),
                        static_cast<QWidget*>(results->similarBanner())})
    ASSERT_TRUE(part && part->isVisibleTo(&main));
  scroll->setValue(scroll->maximum());
  for (QWidget* part : {static_cast<QWidget*>(results->skippedNotes()), results->photosCard(),
                        results->undoBar()})
    ASSERT_TRUE(part && part->isVisibleTo(&main));
  scroll->setValue(0);
  EXPECT_EQ(main.size(), shown);
  EXPECT_LE(main.minimumHeight(), kLaptopRoom);
  EXPECT_GE(results->groupList()->height(), 220);
  EXPECT_EQ(results->page()->verticalScrollBar()->maximum(), 0);
  for (QWidget* part : {static_cast<QWidget*>(results->similarBanner()),
                        static_cast<QWidget*>(results->skippedNotes()), results->photosCard(),
                        results->undoBar()})
    EXPECT_TRUE(results->groupList()->isAncestorOf(part));
  // At its minimum too the page does not scroll: the list alone gives way.
  main.resize(main.minimumSize());
  settle();
  EXPECT_EQ(main.size(), main.minimumSize());
  EXPECT_GE(results->groupList()->height(), zwil::ResultsView::kListGiveWay);
  EXPECT_EQ(results->page()->verticalScrollBar()->maximum(), 0);
  for (const std::string& fault : layoutFaults(&main)) ADD_FAILURE() << fault;
  // A new scan or the welcome screen changes nothing either, and back on the results screen
  // from the welcome screen's minimum the window stays as it is.
  const QSize least = main.minimumSize();
  model->scanSession().newScan();
  settle();
  EXPECT_EQ(main.minimumSize(), least);
  EXPECT_EQ(main.size(), least);
  model->session().setFolders({folder("again")});
  file("again/a", "twice");
  file("again/b", "twice");
  model->scan();
  ASSERT_TRUE(waitUntil([&] { return !model->scanSession().scanning(); }));
  settle();
  ASSERT_EQ(main.mainView()->screen(), zwil::MainView::Screen::results);
  EXPECT_EQ(main.minimumSize(), least);
  EXPECT_EQ(main.size(), least);
}

}  // namespace
}  // namespace testing_support
