// The desktop-settings reader against a portal-shaped service on the session bus (run under
// dbus-run-session, so the bus is private to the test).

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "Harness.h"
#include "OstraUI/VelmColor.h"
#include "OstraUI/VelmEnvironment.h"
#include "OstraUI/VelmPortalSettings.h"

namespace {

using namespace ostra;

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kPortalName = QStringLiteral("org.freedesktop.portal.Desktop");

// Gives each test a fresh portal service process with no values set, and the fallback appearance
// to start from. Tests change the desktop through set and control, then look at what a reader or
// the environment makes of it.
class PortalSettings : public ostra_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    service_.setProcessChannelMode(QProcess::ForwardedChannels);
    service_.start(QStringLiteral(PORTAL_SERVICE), {});
    ASSERT_TRUE(service_.waitForStarted());
    // A started process is not yet on the bus. The service registers its name after both of its
    // objects, so once the name is there, the settings and the control object can be called.
    ASSERT_TRUE(QTest::qWaitFor([] {
      return QDBusConnection::sessionBus().interface()->isServiceRegistered(kPortalName).value();
    }, 10000)) << "the portal service did not come up";
  }

  void TearDown() override {
    stopService();
    KitTest::TearDown();
  }

  // Called by TearDown and also by the test that needs the portal gone; the second call finds the
  // process ended and returns at once.
  void stopService() {
    if (service_.state() == QProcess::NotRunning) return;
    service_.terminate();
    service_.waitForFinished(10000);
    // Waits until the bus has dropped the name, so that the next SetUp cannot take the old
    // registration for its own service.
    EXPECT_TRUE(QTest::qWaitFor([] {
      return !QDBusConnection::sessionBus().interface()->isServiceRegistered(kPortalName).value();
    }, 10000));
  }

  static void control(const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalName, QStringLiteral("/control"),
                                                       QStringLiteral("org.ostra.test.PortalControl"), method);
    call.setArguments(args);
    // A blocking call: the service has stored the value before the reply comes back. The caller's
    // event loop does not run meanwhile, so tests wait on a spy afterwards to see the change
    // arrive.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  }

  static void set(const QString& group, const QString& key, const QVariant& value) {
    // The control slot takes a D-Bus variant, so the value is wrapped to match its signature and
    // to carry its type along; the wrong-type cases depend on that.
    control(QStringLiteral("Set"), {group, key, QVariant::fromValue(QDBusVariant(value))});
  }

  QProcess service_;
};

TEST_F(PortalSettings, ReadsSchemeContrastAndMotionWithFallbacks) {
  struct Setting {
    QString group;
    QString key;
    QVariant value;
  };
  struct Case {
    const char* name;
    std::vector<Setting> settings;
    VelmSystemAppearance expected;
  };
  // Expected values are in the order dark, high contrast, reduced motion. The motion flag is the
  // inverse of the setting: enable-animations false gives true. The last four rows use a known key
  // with a value of the wrong type, or under a foreign group, and must give the fallbacks.
  const Case cases[] = {
      {"nothing set", {}, {false, false, false}},
      {"prefers dark", {{kAppearance, "color-scheme", QVariant(1u)}}, {true, false, false}},
      {"prefers light", {{kAppearance, "color-scheme", QVariant(2u)}}, {false, false, false}},
      {"no preference", {{kAppearance, "color-scheme", QVariant(0u)}}, {false, false, false}},
      {"higher contrast", {{kAppearance, "contrast", QVariant(1u)}}, {false, true, false}},
      {"normal contrast", {{kAppearance, "contrast", QVariant(0u)}}, {false, false, false}},
      {"animations off", {{kGnome, "enable-animations", QVariant(false)}}, {false, false, true}},
      {"animations on", {{kGnome, "enable-animations", QVariant(true)}}, {false, false, false}},
      {"all three",
       {{kAppearance, "color-scheme", QVariant(1u)},
        {kAppearance, "contrast", QVariant(1u)},
        {kGnome, "enable-animations", QVariant(false)}},
       {true, true, true}},
      {"scheme as text", {{kAppearance, "color-scheme", QVariant(QStringLiteral("1"))}}, {false, false, false}},
      {"contrast as a flag", {{kAppearance, "contrast", QVariant(true)}}, {false, false, false}},
      {"animations as a number", {{kGnome, "enable-animations", QVariant(0u)}}, {false, false, false}},
      {"keys of another group", {{QStringLiteral("org.example"), "color-scheme", QVariant(1u)}},
       {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous row's values; without it "prefers light" would still be dark-free only
    // by overwriting, and "higher contrast" would keep the scheme set before it.
    control(QStringLiteral("Clear"), {});
    for (const Setting& s : c.settings) set(s.group, s.key, s.value);
    // Built after the values are set, so each row checks the first read and not the change signal.
    VelmPortalSettings reader(QDBusConnection::sessionBus());
    EXPECT_TRUE(reader.portalFound());
    EXPECT_EQ(reader.appearance(), c.expected);
  }
}

TEST_F(PortalSettings, FollowsLiveChanges) {
  VelmPortalSettings reader(QDBusConnection::sessionBus());
  // Reader and spy exist before the first set, so the change can only reach them as a live signal.
  QSignalSpy spy(&reader, &VelmPortalSettings::appearanceChanged);
  set(kAppearance, QStringLiteral("color-scheme"), QVariant(1u));
  ASSERT_TRUE(spy.wait(10000));
  EXPECT_TRUE(reader.appearance().dark);

  set(kAppearance, QStringLiteral("contrast"), QVariant(1u));
  ASSERT_TRUE(spy.wait(10000));
  // The scheme set earlier must survive: a change of one key updates its own flag and keeps the
  // others.
  EXPECT_EQ(reader.appearance(), (VelmSystemAppearance{true, true, false}));

  // A change that changes nothing of ours, or carries a value of the wrong type, is no change.
  spy.clear();
  set(QStringLiteral("org.example"), QStringLiteral("color-scheme"), QVariant(2u));
  set(kAppearance, QStringLiteral("color-scheme"), QVariant(QStringLiteral("light")));
  set(kGnome, QStringLiteral("enable-animations"), QVariant(false));
  ASSERT_TRUE(spy.wait(10000));
  // The three signals come from one sender and arrive in order. Had either of the first two
  // counted as a change, the wait would have ended early or the count would be above 1. The text
  // value must also leave dark as true and not reset it.
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(reader.appearance(), (VelmSystemAppearance{true, true, true}));
}

TEST_F(PortalSettings, WindowsFollowTheDesktop) {
  VelmEnvironment& environment = VelmEnvironment::instance();
  // Called while the service is up and empty, so the environment starts out light.
  environment.followDesktop();
  EXPECT_FALSE(environment.dark());
  QSignalSpy spy(&environment, &VelmEnvironment::changed);
  set(kAppearance, QStringLiteral("color-scheme"), QVariant(1u));
  ASSERT_TRUE(spy.wait(10000));
  EXPECT_TRUE(environment.dark());
  // The application palette must change along with the flag, since widgets take their window
  // colour from it.
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), VelmSemanticColors::of(true, false).window);
  set(kAppearance, QStringLiteral("color-scheme"), QVariant(2u));
  ASSERT_TRUE(spy.wait(10000));
  EXPECT_FALSE(environment.dark());
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), VelmSemanticColors::of(false, false).window);
}

TEST_F(PortalSettings, WithoutPortalTheFallbacksStay) {
  // Ends the service that SetUp started before the reader is built, so the reader meets a working
  // bus without a portal on it.
  stopService();
  VelmPortalSettings reader(QDBusConnection::sessionBus());
  EXPECT_FALSE(reader.portalFound());
  EXPECT_EQ(reader.appearance(), VelmSystemAppearance{});
}

// Uses no fixture, as it needs neither bus nor service: a connection name that was never opened
// yields a disconnected connection.
TEST(PortalSettingsWithoutBus, DisconnectedBusGivesFallbacks) {
  VelmPortalSettings reader(QDBusConnection(QStringLiteral("not connected")));
  EXPECT_FALSE(reader.portalFound());
  EXPECT_EQ(reader.appearance(), VelmSystemAppearance{});
}

}  // namespace
