// "Show Logs" in the About tab against a file manager on the session bus (run under
// dbus-run-session): the freedesktop FileManager1 interface served by this test on a connection
// of its own, then no file manager at all.

#include <filesystem>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QPushButton>
#include <QTest>

#include "Harness.h"
#include "OstraCore/OstraLog.h"
#include "OstraUI/AboutView.h"
#include "OstraUI/FileManagerReveal.h"
#include "OstraUI/UpdaterModel.h"
#include "SampleAppInfo.h"
#include "UrlCatcher.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");

// Records each ShowItems call as one entry in shown. The class info gives the D-Bus interface
// name, and the slot's name and two parameters form the method that callers address, so renaming
// or reordering them breaks the match.
class FileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  QList<QStringList> shown;

 public slots:
  void ShowItems(const QStringList& uris, const QString& startupId) {
    Q_UNUSED(startupId);
    shown.append(uris);
  }
};

// The temporary home is a member, so it is in place before SetUp and lasts through the test body;
// the log path is expected to lie inside it.
class ShowLogs : public ostra_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
  }
  fs::path logFile() const { return ostra::OstraLog::fileURL("app.velmora.zwilbrumo"); }

  testing_support::TempHome home_;
};

TEST_F(ShowLogs, TheFileManagerIsAskedToSelectTheLogAndNothingIsCreated) {
  // A second, named connection makes the file manager a bus peer apart from the shared session
  // connection.
  QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fm"));
  FileManager manager;
  // The object goes up before the name, so whoever sees the name can already call it.
  ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                     QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(service.registerService(kFileManager));
  ostra_test::UrlCatcher catcher;

  ostra::UpdaterModel updater;
  ostra::AboutView about(ostra_test::sampleAppInfo(), updater);
  about.findChild<QPushButton*>(QStringLiteral("aboutLogs"))->click();
  // The call is delivered through this thread's event loop, so the test has to keep it running.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.shown.isEmpty(); }, 10000));
  ASSERT_EQ(manager.shown.size(), 1);
  EXPECT_EQ(manager.shown[0], QStringList{QUrl::fromLocalFile(QString::fromStdString(logFile().string())).toString()});
  EXPECT_TRUE(logFile().string().starts_with((home_.root() / "home/.local/state/app.velmora.zwilbrumo/").string()));
  // Leaves time for a late fallback to show up before the catcher is checked.
  QTest::qWait(50);
  EXPECT_TRUE(catcher.opened().isEmpty());  // the file manager answered: no folder opened besides
  EXPECT_FALSE(fs::exists(logFile().parent_path()));

  // Gives the name back, because the next test requires that nobody owns it.
  service.unregisterService(kFileManager);
  QDBusConnection::disconnectFromBus(QStringLiteral("fm"));
}

TEST_F(ShowLogs, WithoutAFileManagerTheLogsFolderIsOpenedAndStillNotCreated) {
  ostra_test::UrlCatcher catcher;
  // Guards the premise: with an owner on the bus, the fallback would not be what is tested.
  ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(kFileManager).value());
  ostra::UpdaterModel updater;
  ostra::AboutView about(ostra_test::sampleAppInfo(), updater);
  about.findChild<QPushButton*>(QStringLiteral("aboutLogs"))->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.opened().isEmpty(); }, 10000));
  // The fallback opens the folder that holds the log, not the log file itself.
  EXPECT_EQ(catcher.opened()[0], QUrl::fromLocalFile(QString::fromStdString(logFile().parent_path().string())));
  EXPECT_FALSE(fs::exists(logFile().parent_path()));

  // No bus at all: the folder at once.
  ostra::FileManagerReveal::showItem(QString::fromStdString(logFile().string()),
                                     QDBusConnection(QStringLiteral("no such connection")));
  // Checked without waiting: with a disconnected bus the folder must be opened before showItem
  // returns.
  ASSERT_EQ(catcher.opened().size(), 2);
  EXPECT_EQ(catcher.opened()[1], catcher.opened()[0]);
}

}  // namespace

#include "ShowLogsTests.moc"
