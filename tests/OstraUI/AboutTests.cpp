// The About tab and the settings window: what they show for the identity record and the update
// model, and where their links lead (caught before the desktop would open them).

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "Harness.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/AboutView.h"
#include "OstraUI/ConnectAIView.h"
#include "OstraUI/OstraForm.h"
#include "OstraUI/OstraSettingsView.h"
#include "OstraUI/UpdaterModel.h"
#include "SampleAppInfo.h"
#include "UrlCatcher.h"
#include "support/TempHome.h"

namespace {

using namespace ostra;

bool vi() { return ostraIsVietnamese(); }
// Expected texts follow the language the process runs in, so the same tests hold in English and in
// Vietnamese.
QString pick(const char* en, const char* vn) { return QString::fromUtf8(vi() ? vn : en); }

// The framework's side of updating, which Linux does not have.
class StandInController : public UpdateController {
 public:
  bool automaticallyChecks() const override { return automatic; }
  void setAutomaticallyChecks(bool on) override {
    automatic = on;
    // Counts each call, including one that sets the value already held, so a test can tell one
    // write per click from several.
    ++writes;
  }
  void checkForUpdates() override { ++checks; }
  // Stays false even after report(true), so a button that becomes enabled must have followed the
  // value carried by the signal.
  bool canCheckForUpdates() const override { return false; }
  void report(bool canCheck) { emit canCheckForUpdatesChanged(canCheck); }

  bool automatic = false;
  int writes = 0;
  int checks = 0;
};

class AboutTab : public ostra_test::KitTest {
 protected:
  // The fixture is made anew for each test, so this member exists before the test body builds any
  // model or view and goes after them.
  testing_support::TempHome home_;
};

TEST_F(AboutTab, UnavailableUpdatingLeavesTheIconAndVersionRowsOnly) {
  // A model built without arguments has no controller to offer, which is the case in which the
  // update controls are hidden.
  UpdaterModel updater;
  AboutView about(ostra_test::sampleAppInfo(), updater);
  about.show();
  // isVisibleTo() asks whether the widget would show along with the view, so the result depends on
  // the row's own hiding and not on whether the window is on screen.
  EXPECT_FALSE(about.findChild<QCheckBox*>(QStringLiteral("aboutAutomatic"))->isVisibleTo(&about));
  EXPECT_FALSE(about.findChild<QPushButton*>(QStringLiteral("aboutCheck"))->isVisibleTo(&about));
  EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("aboutVersion"))->text(), ostra_test::sampleAppInfo().version());
  // The identity panel: the icon row and the version row, nothing in place of the others.
  EXPECT_EQ(about.findChild<OstraFormSection*>(QStringLiteral("aboutIdentity"))->rowCount(), 2);
}

TEST_F(AboutTab, AvailableUpdatingOffersTheSwitchAndAButtonThatFollowsTheModel) {
  // Only observes the controller: the factory below hands ownership to the model, so the pointer
  // may be used only while updater lives.
  StandInController* controller = nullptr;
  UpdaterModel updater({QStringLiteral("/opt/ZwilBrumo.app"),
                        {{QString::fromLatin1(UpdaterModel::kFeedKey), QStringLiteral("https://velmora.app/feed")},
                         {QString::fromLatin1(UpdaterModel::kPublicKeyKey), QStringLiteral("key")}}},
                       [&] {
                         // The address is taken before the return moves the object out; moving a
                         // unique_ptr leaves the object where it is, so the pointer stays valid.
                         auto made = std::make_unique<StandInController>();
                         controller = made.get();
                         return made;
                       });
  AboutView about(ostra_test::sampleAppInfo(), updater);
  about.resize(560, 420);
  about.show();
  auto* automatic = about.findChild<QCheckBox*>(QStringLiteral("aboutAutomatic"));
  auto* check = about.findChild<QPushButton*>(QStringLiteral("aboutCheck"));
  ASSERT_TRUE(automatic->isVisibleTo(&about));
  EXPECT_EQ(automatic->text(), pick("Check for updates automatically", "Tự kiểm tra cập nhật"));
  EXPECT_EQ(check->text(), pick("Check for Updates…", "Kiểm tra cập nhật…"));
  EXPECT_TRUE(automatic->isEnabled());
  EXPECT_FALSE(automatic->isChecked());
  EXPECT_FALSE(check->isEnabled());

  controller->report(true);
  // Waiting runs the event loop, so the test holds whether the change reaches the button directly
  // or through a queued event.
  ASSERT_TRUE(QTest::qWaitFor([&] { return check->isEnabled(); }));
  check->click();
  EXPECT_EQ(controller->checks, 1);

  automatic->click();
  EXPECT_TRUE(controller->automatic);
  automatic->click();
  EXPECT_FALSE(controller->automatic);
  // Two clicks make exactly two writes, so refreshing the switch after a click must not write back
  // to the controller.
  EXPECT_EQ(controller->writes, 2);
  // The framework changed its mind: the switch reads it again when the model announces a change.
  controller->automatic = true;
  updater.setAutomaticallyChecks(true);
  EXPECT_TRUE(automatic->isChecked());
}

// The support buttons leave room around their titles, as a regular-size button does.
TEST_F(AboutTab, SupportButtonsHaveRoomAroundTheirTitles) {
  UpdaterModel updater;
  AboutView about(ostra_test::sampleAppInfo(), updater);
  about.resize(560, 900);
  about.show();
  for (const char* name : {"aboutLogs"}) {
    auto* button = about.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(button) << name;
    const int title = button->fontMetrics().horizontalAdvance(button->text());
    // The measured text width excludes the button's padding, so 24 is the room on both sides
    // together: a title 100 wide needs a button of at least 124.
    EXPECT_GE(button->width() - title, 24) << name << ": " << button->width() << " for " << title;
  }
}

TEST_F(AboutTab, LinksOpenTheirDestinationsThroughTheDesktop) {
  // Created before the first click, since it has to be in place when a link asks the desktop to
  // open an address.
  ostra_test::UrlCatcher catcher;
  UpdaterModel updater;
  const OstraAppInfo info = ostra_test::sampleAppInfo();
  AboutView about(info, updater);
  about.resize(560, 900);
  about.show();
  struct Case {
    const char* name;
    const char* en;
    const char* vn;
    QUrl url;
  };
  // The sample record is given no terms address, so the last row expects the one derived from the
  // website.
  const Case cases[] = {
      {"aboutPrivacy", "Privacy Policy", "Chính sách quyền riêng tư", info.privacyURL},
      {"aboutWebsite", "Website", "Trang web", info.websiteURL},
      {"aboutEmail", "Email support@velmora.app", "Email support@velmora.app", QUrl(QStringLiteral("mailto:support@velmora.app"))},
      {"aboutTerms", "Terms of Use & Refund Policy", "Điều khoản sử dụng & hoàn tiền",
       QUrl(QStringLiteral("https://velmora.app/terms.html"))},
  };
  for (const Case& c : cases) {
    auto* link = about.findChild<OstraLink*>(QString::fromLatin1(c.name));
    ASSERT_NE(link, nullptr) << c.name;
    // Qt takes a single "&" in button text as the mark of a shortcut letter, so the expected text
    // goes through the same escaping as the link's.
    EXPECT_EQ(link->text(), ostraButtonText(pick(c.en, c.vn))) << c.name;  // "&" shown as written
    link->click();
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(catcher.opened().isEmpty()) << c.name;
    // The catcher keeps collecting across the loop, so the last entry belongs to the click just
    // made.
    EXPECT_EQ(catcher.opened().back(), c.url) << c.name;
  }
  auto* report = about.findChild<QPushButton*>(QStringLiteral("aboutReport"));
  EXPECT_EQ(report->text(), pick("Report a Problem…", "Báo lỗi…"));
  report->click();
  EXPECT_EQ(catcher.opened().back(), info.problemReportURL());
  // The two items are the subject and the body of the mail.
  EXPECT_EQ(QUrlQuery(catcher.opened().back()).queryItems().size(), 2);
  EXPECT_EQ(about.findChild<QPushButton*>(QStringLiteral("aboutLogs"))->text(),
            pick("Show Logs in Folder", "Mở thư mục log"));
  EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("aboutPrivacySummary"))->text(), info.privacySummary);
}

TEST_F(AboutTab, AMailAddressCannotAddRecipientsToTheSupportLink) {
  ostra_test::UrlCatcher catcher;
  UpdaterModel updater;
  OstraAppInfo info = ostra_test::sampleAppInfo();
  // Changed before the view is built, so that the view's link is made from this address.
  info.supportEmail = QStringLiteral("help@velmora.app?cc=other@example.org");
  AboutView about(info, updater);
  about.findChild<OstraLink*>(QStringLiteral("aboutEmail"))->click();
  ASSERT_EQ(catcher.opened().size(), 1);
  // The whole text, "?cc=" included, must come back as the path. That holds only if the "?" was
  // escaped when the link was made, since a bare one would start a query.
  EXPECT_EQ(catcher.opened()[0].path(QUrl::FullyDecoded), info.supportEmail);
  EXPECT_FALSE(catcher.opened()[0].hasQuery());
}

TEST_F(AboutTab, AcknowledgementsOpenOnRequestLineByLine) {
  UpdaterModel updater;
  AboutView about(ostra_test::sampleAppInfo({QStringLiteral("Given line")}), updater);
  about.show();
  auto* toggle = about.findChild<QToolButton*>(QStringLiteral("aboutLicensesToggle"));
  auto* lines = about.findChild<QWidget*>(QStringLiteral("aboutLicenses"));
  EXPECT_EQ(toggle->text(), pick("Open-source licenses", "Giấy phép mã nguồn mở"));
  EXPECT_FALSE(lines->isVisibleTo(&about));
  toggle->click();
  EXPECT_TRUE(lines->isVisibleTo(&about));
  QStringList texts;
  // findChildren() walks children in the order they were added, so the comparison below checks the
  // order of the lines as well as their text.
  for (QLabel* label : lines->findChildren<QLabel*>()) {
    texts << label->text();
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
  }
  // A second record made from the same input supplies the expected list: the built-in lines
  // followed by the given one.
  EXPECT_EQ(texts, ostra_test::sampleAppInfo({QStringLiteral("Given line")}).acknowledgements);
}

TEST_F(AboutTab, TheWindowIsFixedInEveryTabAndNamesItsTabsInTheLanguage) {
  UpdaterModel updater;
  auto* general = new QLabel(QStringLiteral("General options"));
  OstraSettingsView window(ostra_test::sampleAppInfo(), updater, general);
  window.present();
  // The size is only meaningful once the window system has shown the window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTabWidget* tabs = window.tabs();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(tabs->tabText(0), pick("General", "Chung"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("AI"));
  EXPECT_EQ(tabs->tabText(2), pick("About", "Giới thiệu"));
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    // Lets layout work caused by the tab change finish before measuring; otherwise a page that
    // resizes the window could go unnoticed.
    QApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(560, 460)) << i;
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << i;
  }
  // Without General content the tab is not listed.
  OstraSettingsView plain(ostra_test::sampleAppInfo(), updater);
  ASSERT_EQ(plain.tabs()->count(), 2);
  // Without the first tab the others move up by one, so they are compared by widget and not by
  // title.
  EXPECT_EQ(plain.tabs()->widget(0), plain.aiTab());
  EXPECT_EQ(plain.tabs()->widget(1), plain.aboutTab());
}

}  // namespace
