// The update model: when updating is available, the mirrored can-check state, the automatic-check
// setting and the check. Linux has no update framework; the stand-in controller below is the
// framework's side, the one part that cannot be real here.

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "OstraUI/UpdaterModel.h"

namespace {

using ostra::UpdateController;
using ostra::UpdaterModel;

// Gives the update model made-up bundles and a controller under the test's control, then checks
// when updating is available, how the can-check state arrives and where the controls lead. The
// model gets its controller from a factory and owns it, so what the controller was told goes into
// a ControllerLog that the test keeps outside and can read even after the model is gone. Can-check
// changes reach the model through the event loop, so the tests let it run before they expect a new
// value.
struct ControllerLog {
  int made = 0;
  int checks = 0;
  std::vector<bool> automaticWrites;
};

class StandInController : public UpdateController {
 public:
  explicit StandInController(ControllerLog& log) : log_(log) { ++log_.made; }
  bool automaticallyChecks() const override { return automatic_; }
  // Logs each write in order, repeats included, so a test can compare the whole sequence.
  void setAutomaticallyChecks(bool on) override {
    automatic_ = on;
    log_.automaticWrites.push_back(on);
  }
  void checkForUpdates() override { ++log_.checks; }
  bool canCheckForUpdates() const override { return canCheck_; }
  void report(bool canCheck) {
    // Stored before the signal goes out, so a slot that asks canCheckForUpdates() already gets the
    // new value.
    canCheck_ = canCheck;
    emit canCheckForUpdatesChanged(canCheck);
  }

 private:
  // A reference, so the log must outlive the controller; the tests declare it before the model.
  ControllerLog& log_;
  bool automatic_ = true;
  bool canCheck_ = false;
};

UpdaterModel::Bundle bundle(const char* location, QVariant feed, QVariant key) {
  QVariantMap info;
  // An invalid QVariant() leaves the entry out altogether, while QVariant(QString()) is valid and
  // goes in as an empty text. The cases below use both.
  if (feed.isValid()) info.insert(QString::fromLatin1(UpdaterModel::kFeedKey), feed);
  if (key.isValid()) info.insert(QString::fromLatin1(UpdaterModel::kPublicKeyKey), key);
  return {QString::fromLatin1(location), info};
}

TEST(UpdaterModel, OnLinuxUpdatingIsUnavailableAndEveryControlIsInert) {
  UpdaterModel model;
  QSignalSpy changed(&model, &UpdaterModel::changed);
  EXPECT_FALSE(model.isAvailable());
  EXPECT_FALSE(model.canCheckForUpdates());
  model.setAutomaticallyChecks(true);
  EXPECT_EQ(changed.count(), 1);  // observers read again ...
  EXPECT_FALSE(model.automaticallyChecks());  // ... and still see false
  model.checkForUpdates();
  // Lets the event loop run, so that a late change to the can-check state would show in the next
  // line.
  QTest::qWait(20);
  EXPECT_FALSE(model.canCheckForUpdates());
}

TEST(UpdaterModel, AvailableOnlyForAnApplicationBundleWithFeedAndKeyTexts) {
  const QVariant text(QStringLiteral("https://velmora.app/appcast.xml"));
  const QVariant key(QStringLiteral("b64key"));
  struct Case {
    const char* what;
    UpdaterModel::Bundle bundle;
    bool available;
  };
  // The folder's name must end in ".app" in lower case, with or without a slash after it. Feed and
  // key must be real texts: 42 is refused although a QVariant could convert it to one.
  const Case cases[] = {
      {"bundle with both", bundle("/opt/ZwilBrumo.app", text, key), true},
      {"trailing slash", bundle("/opt/ZwilBrumo.app/", text, key), true},
      {"no bundle", bundle("", text, key), false},
      {"plain folder", bundle("/usr/bin", text, key), false},
      {"capital APP", bundle("/opt/ZwilBrumo.APP", text, key), false},
      {"feed empty", bundle("/opt/ZwilBrumo.app", QVariant(QString()), key), false},
      {"feed a number", bundle("/opt/ZwilBrumo.app", QVariant(42), key), false},
      {"key missing", bundle("/opt/ZwilBrumo.app", text, QVariant()), false},
      {"key a list", bundle("/opt/ZwilBrumo.app", text, QVariant(QStringList{QStringLiteral("k")})), false},
  };
  for (const Case& c : cases) {
    ControllerLog log;
    UpdaterModel model(c.bundle, [&log] { return std::make_unique<StandInController>(log); });
    EXPECT_EQ(model.isAvailable(), c.available) << c.what;
    EXPECT_EQ(log.made, c.available ? 1 : 0) << c.what;  // a controller only when available
  }
}

TEST(UpdaterModel, CanCheckArrivesThroughTheEventLoopAndFollowsTheUpdater) {
  ControllerLog log;
  StandInController* controller = nullptr;
  UpdaterModel model(bundle("/opt/ZwilBrumo.app", QStringLiteral("f"), QStringLiteral("k")), [&] {
    auto made = std::make_unique<StandInController>(log);
    // Nobody can be connected yet, so this signal reaches no one; the model has to read the state
    // from the controller itself.
    made->report(true);
    // Ownership moves to the model on return, so this pointer is good only while the model lives.
    controller = made.get();
    return made;
  });
  ASSERT_TRUE(model.isAvailable());
  // Connected after the model was built and still in time for the first value, which is why two
  // changes are counted below: to true, then to false.
  QSignalSpy changes(&model, &UpdaterModel::canCheckForUpdatesChanged);
  EXPECT_FALSE(model.canCheckForUpdates());  // not yet: the first value comes through the loop
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.canCheckForUpdates(); }));
  controller->report(false);
  // The controller already says false, but the model keeps its old value until the loop delivers
  // the new one.
  EXPECT_TRUE(model.canCheckForUpdates());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.canCheckForUpdates(); }));
  EXPECT_EQ(changes.count(), 2);

  QSignalSpy changed(&model, &UpdaterModel::changed);
  model.setAutomaticallyChecks(false);
  model.setAutomaticallyChecks(true);
  EXPECT_EQ(log.automaticWrites, (std::vector<bool>{false, true}));
  EXPECT_EQ(changed.count(), 2);
  EXPECT_TRUE(model.automaticallyChecks());
  model.checkForUpdates();
  EXPECT_EQ(log.checks, 1);
}

TEST(UpdaterModel, AValueSentAfterTheModelIsGoneIsDropped) {
  ControllerLog log;
  auto model = std::make_unique<UpdaterModel>(
      bundle("/opt/ZwilBrumo.app", QStringLiteral("f"), QStringLiteral("k")),
      [&] { return std::make_unique<StandInController>(log); });
  model.reset();  // the controller goes with it, and the queued first value with them
  // Runs the loop, so that a call still queued for the destroyed model would be delivered here.
  QTest::qWait(20);
  // Shows that a controller was really made; without one there would have been no value to drop.
  EXPECT_EQ(log.made, 1);
}

}  // namespace
