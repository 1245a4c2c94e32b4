// The notes on what a scan did not check, as a person reads them in either language: one note
// for each reason a folder was not checked, its folders named whole, and the button that shows
// a folder which still exists, found off the GUI thread.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "OpenedUrls.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/VelmLabel.h"
#include "WindowGallery.h"
#include "ZwilBrumoApp/Views/FileLineText.h"
#include "ZwilBrumoApp/Views/SkippedNotes.h"
#include "support/TempHome.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using Reason = zwil::UncheckedFolder::Reason;

std::string english(const char* en, const char* vi) { return ostra::ostraIsVietnamese() ? vi : en; }

QString heading(QWidget* note) { return note->findChild<ostra::VelmLabel*>()->text(); }

QStringList named(QWidget* note) {
  QStringList out;
  for (auto* path : note->findChildren<zwil::FileLineText*>()) out << path->fullText();
  return out;
}

bool fileManagerServes() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString manager = QStringLiteral("org.freedesktop.FileManager1");
  return bus.isConnected() &&
         (bus.interface()->isServiceRegistered(manager) ||
          bus.interface()->activatableServiceNames().value().contains(manager));
}

class SkippedNotesTest : public ::testing::Test {
 protected:
  TempHome home;
  const fs::path work = home.work();
};

TEST_F(SkippedNotesTest, EachReasonHasItsNoteAndItsFoldersNamedWhole) {
  const std::string locked = (work / "Shared/locked").string();
  const std::string removed = (work / "Downloads/line\nbreak").string();
  const std::string undecodable = (work / "Photos/bad\uFFFD").string();
  // Under the home folder, which the lines write "~" as every other line of the window does.
  const std::string undecodableAtHome = (home.root() / "home/Pictures/bad\xff").string();
  fs::create_directories(locked);
  zwil::WalkStats stats;
  stats.skippedUnreadable = 9;  // never shown: the notes count the folders named
  stats.unreadableFolders = {{removed, Reason::removed},
                             {locked, Reason::unreadable},
                             {undecodable, Reason::undecodable},
                             {locked + "2", Reason::unreadable},
                             {undecodableAtHome, Reason::undecodable},
                             {locked + "/deep", Reason::tooLong},
                             {locked + "/many", Reason::tooManyOpen}};
  stats.skippedProjects = 2;
  stats.projectFolders = {(work / "code/app").string(), (work / "code/tab\there").string()};

  QWidget frame;
  frame.resize(620, 10);
  auto* layout = new QVBoxLayout(&frame);
  layout->setContentsMargins(16, 12, 16, 12);
  auto* notes = new zwil::SkippedNotes(stats, &frame);
  layout->addWidget(notes);
  writeGalleryPng(&frame, "skipped-notes");

  ASSERT_NE(notes->unreadableNote(), nullptr);
  EXPECT_EQ(heading(notes->unreadableNote()).toStdString(),
            english("2 folders couldn't be read, so they weren't checked.",
                    "2 thư mục không đọc được nên chưa được kiểm."));
  EXPECT_EQ(named(notes->unreadableNote()),
            (QStringList{QString::fromStdString(locked), QString::fromStdString(locked + "2")}));
  QWidget* gone = notes->uncheckedNote(Reason::removed);
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(heading(gone).toStdString(),
            english("1 folders were removed during the scan, so they weren't checked.",
                    "1 thư mục đã bị xoá trong lúc quét nên chưa được kiểm."));
  // The line break is shown as a sign, so the path is never cut short at it.
  const QString shownRemoved = QString::fromStdString((work / "Downloads/line\\nbreak").string());
  EXPECT_EQ(named(gone), QStringList{shownRemoved});
  EXPECT_EQ(gone->toolTip(), shownRemoved);
  QWidget* badName = notes->uncheckedNote(Reason::undecodable);
  ASSERT_NE(badName, nullptr);
  EXPECT_EQ(heading(badName).toStdString(),
            english("2 folders or files have names that aren't valid UTF-8, so they weren't "
                    "checked.",
                    "2 thư mục hoặc file có tên không phải UTF-8 hợp lệ nên chưa được kiểm."));
  EXPECT_EQ(named(badName), (QStringList{QString::fromStdString(undecodable),
                                         QStringLiteral("~/Pictures/bad\\xff")}));
  QWidget* tooLong = notes->uncheckedNote(Reason::tooLong);
  ASSERT_NE(tooLong, nullptr);
  EXPECT_EQ(heading(tooLong).toStdString(),
            english("1 folders have paths longer than the system allows, so they weren't checked.",
                    "1 thư mục có đường dẫn dài hơn mức hệ thống cho phép nên chưa được kiểm."));
  EXPECT_EQ(named(tooLong), QStringList{QString::fromStdString(locked + "/deep")});
  QWidget* tooMany = notes->uncheckedNote(Reason::tooManyOpen);
  ASSERT_NE(tooMany, nullptr);
  EXPECT_EQ(heading(tooMany).toStdString(),
            english("1 folders couldn't be opened while too many files were open at once, so "
                    "they weren't checked.",
                    "1 thư mục không mở được vì có quá nhiều tệp đang mở cùng lúc nên chưa được "
                    "kiểm."));
  EXPECT_EQ(notes->projectsNote()->toolTip().toStdString(),
            (work / "code/app").string() + "\n" + (work / "code/tab\\there").string());

  // One button, on the first note, the one about folders the user can open up.
  EXPECT_EQ(notes->findChildren<QPushButton*>().size(), 1);
  ASSERT_NE(notes->unreadableButton(), nullptr);
  EXPECT_TRUE(notes->unreadableNote()->isAncestorOf(notes->unreadableButton()));
  EXPECT_EQ(notes->unreadableButton()->text().toStdString(),
            english("Show in File Manager", "Hiện trong trình quản lý file"));
  EXPECT_EQ(notes->firstFolder(), locked);
}

// A folder removed during the scan, or named by no valid path, is shown by the nearest folder
// above it that still exists. The click only asks: the walk up runs off the GUI thread and its
// answer comes back later, to be shown in the file manager.
TEST_F(SkippedNotesTest, TheButtonShowsTheNearestFolderThatStillExists) {
  if (fileManagerServes()) GTEST_SKIP() << "a file manager serves this session";
  OpenedUrls opened;
  fs::create_directories(work / "Downloads");
  const struct {
    std::string path;
    Reason reason;
    fs::path shown;
  } cases[] = {{(work / "Downloads/gone/deeper").string(), Reason::removed, work / "Downloads"},
               {(work / "bad\uFFFD").string(), Reason::undecodable, work},
               {(work / "Downloads").string(), Reason::unreadable, work / "Downloads"}};
  for (const auto& c : cases) {
    zwil::WalkStats stats;
    stats.unreadableFolders = {{c.path, c.reason}};
    zwil::SkippedNotes notes(stats);
    ASSERT_NE(notes.unreadableButton(), nullptr) << c.path;
    EXPECT_TRUE(notes.uncheckedNote(c.reason)->isAncestorOf(notes.unreadableButton())) << c.path;
    std::vector<std::string> found;
    QObject::connect(&notes.reveal(), &zwil::FolderReveal::found,
                     [&found](const std::string& folder) { found.push_back(folder); });
    opened.urls.clear();
    notes.unreadableButton()->click();
    EXPECT_TRUE(found.empty()) << "the walk up ran on the GUI thread: " << c.path;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.urls.empty(); }, 20000)) << c.path;
    EXPECT_EQ(found, std::vector<std::string>{c.shown.string()}) << c.path;
    // Without a file manager the folder holding it opens, as for any item shown.
    EXPECT_EQ(opened.urls.back().toLocalFile().toStdString(), c.shown.parent_path().string())
        << c.path;
  }
}

}  // namespace
}  // namespace testing_support
