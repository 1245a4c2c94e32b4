// The AI tab in a temporary home: real configuration files of Claude Desktop and Cursor, the
// application placed in folders of every kind, the clipboard, and the messages in the interface
// language.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "Harness.h"
#include "OstraCore/AIConnect.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/ConnectAIView.h"
#include "OstraUI/VelmColor.h"
#include "OstraUI/VelmFonts.h"
#include "SampleAppInfo.h"
#include "support/AsUser.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

namespace {

using namespace ostra;
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempHome;
using testing_support::writeFile;

// Drives the AI tab the way a user does and checks what it leaves in the clients' configuration
// files, in its own texts and on the clipboard. Each test works in a temporary home, writes any
// starting files, opens a ConnectAIView for a chosen application folder, clicks buttons found by
// object name, then reads files and widgets back. Expected texts go through pick, so the tests
// pass in either interface language. The folder passed to the view matters twice: it decides
// whether connecting is allowed, and it becomes the command written into the configuration or
// shown for copying.
bool vi() { return ostraIsVietnamese(); }
// Both texts are UTF-8 literals; the language is asked at each call, so nothing is fixed before
// the test runs.
QString pick(const char* en, const char* vn) { return QString::fromUtf8(vi() ? vn : en); }

// Helpers for a view and its parts, found by object name, so renaming an object in the view breaks
// them. GoogleTest makes a new fixture for each test, so no configuration file carries over from
// one test to the next.
class ConnectAITab : public ostra_test::KitTest {
 protected:
  // The application installed under the home's ~/.local (no location problem).
  fs::path installed() const { return home_.root() / "home/.local/lib/zwilbrumo"; }
  fs::path claudeConfig() const { return MCPClientTarget::claudeDesktop().configURL; }
  fs::path cursorConfig() const { return MCPClientTarget::cursor().configURL; }

  // The caller owns the view. It is given a size and shown before it is returned, so it is laid
  // out when the first click comes.
  std::unique_ptr<ConnectAIView> view(const fs::path& appFolder) {
    auto v = std::make_unique<ConnectAIView>(ostra_test::sampleAppInfo(), appFolder);
    v->resize(560, 420);
    v->show();
    return v;
  }
  // Returns null when no row has this id; the first test asserts on that before using the button.
  static QPushButton* button(ConnectAIView& v, const char* id) {
    return v.findChild<QPushButton*>(QStringLiteral("toggle-") + QString::fromLatin1(id));
  }
  // An empty string means that the label is hidden. isVisibleTo asks whether it would show along
  // with the view, so the answer does not depend on the window itself being on screen.
  static QString message(ConnectAIView& v) {
    auto* label = v.findChild<QLabel*>(QStringLiteral("aiMessage"));
    return label->isVisibleTo(&v) ? label->text() : QString();
  }
  static bool bannerShown(ConnectAIView& v) {
    return v.findChild<QWidget*>(QStringLiteral("aiLocation"))->isVisibleTo(&v);
  }
  static QLabel* command(ConnectAIView& v) { return v.findChild<QLabel*>(QStringLiteral("aiCommand")); }

  TempHome home_;
};

TEST_F(ConnectAITab, ConnectAndDisconnectRoundTripWithBackup) {
  auto v = view(installed());
  EXPECT_FALSE(bannerShown(*v));
  // This pointer is used again after the click, so the row has to update its button in place;
  // building a new one would leave it dangling.
  QPushButton* claude = button(*v, "claude-desktop");
  ASSERT_NE(claude, nullptr);
  EXPECT_EQ(claude->text(), pick("Connect", "Kết nối"));
  EXPECT_TRUE(claude->isEnabled());
  // The number at the end of the name follows the connection state: 0 before connecting, 1
  // afterwards, as checked again below.
  ASSERT_NE(v->findChild<QWidget*>(QStringLiteral("claude-desktop-0")), nullptr);

  // A missing file: created with its folder, holding only our entry.
  ostra_test::clickByObjectName(v.get(), QStringLiteral("toggle-claude-desktop"));
  const std::string tool = (installed() / "zwilbrumo").string();
  // Compared byte for byte: two-space indents, a blank before each colon, "args" ahead of
  // "command" and a newline at the end.
  EXPECT_EQ(readFile(claudeConfig()),
            "{\n  \"mcpServers\" : {\n    \"zwilbrumo\" : {\n      \"args\" : [\n        \"mcp\"\n      ],\n"
            "      \"command\" : \"" + tool + "\"\n    }\n  }\n}\n");
  EXPECT_FALSE(fs::exists(claudeConfig().string() + ".bak"));  // nothing to back up yet
  EXPECT_EQ(claude->text(), pick("Disconnect", "Ngắt kết nối"));
  EXPECT_EQ(message(*v), pick("Connected to Claude Desktop. Quit and reopen Claude Desktop to load the new tools.",
                              "Đã kết nối Claude Desktop. Thoát rồi mở lại Claude Desktop để nạp công cụ mới."));
  EXPECT_NE(v->findChild<QWidget*>(QStringLiteral("claude-desktop-1")), nullptr);
  EXPECT_EQ(button(*v, "cursor")->text(), pick("Connect", "Kết nối"));

  // Cursor with the user's own settings: kept, and the old file backed up.
  const std::string cursorBefore = "{\"mcpServers\": {\"other\": {\"command\": \"/bin/other\"}}, \"theme\": \"dark\"}";
  // Written while the view is already open, so the click must read the file as it is at that
  // moment and not rely on what was loaded at the start.
  writeFile(cursorConfig(), cursorBefore);
  ostra_test::clickByObjectName(v.get(), QStringLiteral("toggle-cursor"));
  EXPECT_EQ(readFile(cursorConfig().string() + ".bak"), cursorBefore);
  EXPECT_TRUE(AIConnect::isInstalled("zwilbrumo", MCPClientTarget::cursor()));
  EXPECT_TRUE(AIConnect::isInstalled("other", MCPClientTarget::cursor()));
  // The setting is kept but the file is written out anew: the input had no blank before the colon,
  // the result has one.
  EXPECT_NE(readFile(cursorConfig()).find("\"theme\" : \"dark\""), std::string::npos);
  EXPECT_EQ(message(*v), pick("Connected to Cursor. Cursor picks up the change automatically (or restart it).",
                              "Đã kết nối Cursor. Cursor tự nhận thay đổi (hoặc mở lại Cursor)."));

  // Disconnect: the entry goes, the rest stays, the connected file is the backup.
  const std::string connected = readFile(cursorConfig());
  ostra_test::clickByObjectName(v.get(), QStringLiteral("toggle-cursor"));
  EXPECT_FALSE(AIConnect::isInstalled("zwilbrumo", MCPClientTarget::cursor()));
  EXPECT_TRUE(AIConnect::isInstalled("other", MCPClientTarget::cursor()));
  EXPECT_EQ(readFile(cursorConfig().string() + ".bak"), connected);
  EXPECT_EQ(message(*v), pick("Disconnected from Cursor.", "Đã ngắt kết nối Cursor."));
  EXPECT_EQ(button(*v, "cursor")->text(), pick("Connect", "Kết nối"));
  // One refresh for each of the three clicks; opening the view does not count.
  EXPECT_EQ(v->refreshCount(), 3);
}

TEST_F(ConnectAITab, AnEntryRemovedByHandDisconnectsWithoutWriting) {
  auto v = view(installed());
  ostra_test::clickByObjectName(v.get(), QStringLiteral("toggle-claude-desktop"));
  ASSERT_EQ(button(*v, "claude-desktop")->text(), pick("Disconnect", "Ngắt kết nối"));
  writeFile(claudeConfig(), "{\"mcpServers\": {}}");  // removed behind the row's back
  // Clears any backup, so that one found at the end could only come from the second click.
  // fs::remove does not fail when the file is missing.
  fs::remove(claudeConfig().string() + ".bak");
  ostra_test::clickByObjectName(v.get(), QStringLiteral("toggle-claude-desktop"));
  // The text must be the same to the byte. Even a write without any change of content would show,
  // because the kit puts a blank before the colon.
  EXPECT_EQ(readFile(claudeConfig()), "{\"mcpServers\": {}}");
  EXPECT_FALSE(fs::exists(claudeConfig().string() + ".bak"));
  EXPECT_EQ(message(*v), pick("Disconnected from Claude Desktop.", "Đã ngắt kết nối Claude Desktop."));
  EXPECT_EQ(button(*v, "claude-desktop")->text(), pick("Connect", "Kết nối"));
}

TEST_F(ConnectAITab, ConfigurationsThatAreNoObjectAreReportedAndLeftAlone) {
  struct Case {
    const char* content;
    const char* messageStart;  // the failure as the kit words it
  };
  // Valid JSON of the wrong kind, JSON cut off in the middle, and no JSON at all. The first has a
  // message of its own; the other two share one, of which only the start is compared.
  const Case cases[] = {
      {"[1, 2]", "claude_desktop_config.json is not a JSON object; not touching it."},
      {"{\"mcpServers\": ", "Could not read "},
      {"not json", "Could not read "},
  };
  for (const Case& c : cases) {
    // Written before the view is opened, so the row also has to cope with the broken file while
    // loading, and then offers Connect.
    writeFile(claudeConfig(), c.content);
    auto v = view(installed());
    EXPECT_EQ(button(*v, "claude-desktop")->text(), pick("Connect", "Kết nối")) << c.content;
    ostra_test::clickByObjectName(v.get(), QStringLiteral("toggle-claude-desktop"));
    EXPECT_TRUE(message(*v).startsWith(QString::fromUtf8(c.messageStart))) << message(*v).toStdString();
    EXPECT_EQ(readFile(claudeConfig()), c.content);
    EXPECT_FALSE(fs::exists(claudeConfig().string() + ".bak")) << c.content;
    // A failed attempt counts as a refresh too. The view is new in each round, so the count starts
    // from zero.
    EXPECT_EQ(v->refreshCount(), 1);
  }
}

TEST_F(ConnectAITab, ALinkedConfigurationIsWrittenThroughAndStaysALink) {
  const fs::path real = home_.root() / "home/dotfiles/claude.json";
  writeFile(real, "{}");
  // create_symlink does not create missing folders, so the client's folder must exist first.
  fs::create_directories(claudeConfig().parent_path());
  fs::create_symlink(real, claudeConfig());
  auto v = view(installed());
  ostra_test::clickByObjectName(v.get(), QStringLiteral("toggle-claude-desktop"));
  // Saving by renaming a new file over this path would replace the link with a plain file and
  // leave the linked one as it was.
  EXPECT_TRUE(fs::is_symlink(claudeConfig()));
  EXPECT_NE(readFile(real).find("zwilbrumo"), std::string::npos);
  EXPECT_EQ(button(*v, "claude-desktop")->text(), pick("Disconnect", "Ngắt kết nối"));
}

TEST_F(ConnectAITab, AFileTheUserMayNotWriteIsReportedAndKept) {
  const std::string before = "{\"keep\": true}";
  writeFile(claudeConfig(), before);
  // Comes before the two chown calls, so that they have the last word on who owns the client's
  // folder and file.
  testing_support::handOver(home_.root().string());
  // The client's folder and file belong to someone else (root) when the tests run as root, and
  // are read-only otherwise.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(claudeConfig().parent_path().c_str(), 0, 0), 0);
    ASSERT_EQ(::chown(claudeConfig().c_str(), 0, 0), 0);
  }
  // The folder is closed as well as the file: with a writable folder, a backup could still be
  // created in it and the file replaced by renaming, whatever the file's own mode.
  fs::permissions(claudeConfig().parent_path(), fs::perms(0555));
  fs::permissions(claudeConfig(), fs::perms(0444));
  const fs::path folder = installed();
  // The lambda reports through its return value, empty for success and otherwise a short reason,
  // and the expectation is made outside it. The view is created inside, so it runs with the
  // lowered rights from the start.
  const std::string outcome = testing_support::runAsUnprivileged([&]() -> std::string {
    ConnectAIView v(ostra_test::sampleAppInfo(), folder);
    v.toggle(MCPClientTarget::claudeDesktop(), false);
    // The system's own words for the refusal, in the user's language.
    if (!v.message() || !v.message()->contains(QString::fromLocal8Bit(std::strerror(EACCES))))
      return "message: " + v.message().value_or(QStringLiteral("(none)")).toStdString();
    if (v.refreshCount() != 1) return "refresh not counted";
    return {};
  });
  EXPECT_EQ(outcome, "");
  EXPECT_EQ(readFile(claudeConfig()), before);
  EXPECT_FALSE(fs::exists(claudeConfig().string() + ".bak"));
  // Removing the entries of a folder needs write permission on it, so it is given back before the
  // temporary home is cleared away.
  fs::permissions(claudeConfig().parent_path(), fs::perms(0755));
}

TEST_F(ConnectAITab, LocationDecidesBannerAndBlocking) {
  const std::string home = (home_.root() / "home").string();
  struct Case {
    std::string folder;
    const char* appImage;  // $APPIMAGE, or null
    bool banner;
    bool blocked;
  };
  // Three outcomes: installed places show nothing, Downloads only warns, and removable disks or a
  // mounted AppImage warn and block. The mount folder blocks with or without $APPIMAGE, and no
  // case blocks without a banner.
  const Case cases[] = {
      {"/opt/ZwilBrumo", nullptr, false, false},
      {home + "/Applications/ZwilBrumo", nullptr, false, false},
      {home + "/Downloads/ZwilBrumo", nullptr, true, false},
      {"/media/usb/ZwilBrumo", nullptr, true, true},
      {"/run/media/an/stick/ZwilBrumo", nullptr, true, true},
      {"/tmp/.mount_ZwilBrXYZ/usr/bin", "/home/an/Apps/ZwilBrumo.AppImage", true, true},
      {"/tmp/.mount_ZwilBrXYZ/usr/bin", nullptr, true, true},
  };
  // A client connected before: its Disconnect stays usable wherever the application runs.
  writeFile(cursorConfig(), "{\"mcpServers\": {\"zwilbrumo\": {\"command\": \"/opt/x\", \"args\": [\"mcp\"]}}}");
  for (const Case& c : cases) {
    // Set before the view is made and kept for the whole round, so the view sees it at each point
    // where it might read it.
    testing_support::ScopedEnv appImage("APPIMAGE", c.appImage);
    auto v = view(c.folder);
    const std::string what = c.folder + (c.appImage ? " (AppImage)" : "");
    EXPECT_EQ(bannerShown(*v), c.banner) << what;
    EXPECT_EQ(v->blocksConnect(), c.blocked) << what;
    // Only connecting is blocked. The other client has an entry already, so its button offers
    // Disconnect and stays enabled in all the cases.
    EXPECT_EQ(button(*v, "claude-desktop")->isEnabled(), !c.blocked) << what;
    EXPECT_TRUE(button(*v, "cursor")->isEnabled()) << what;
    EXPECT_EQ(button(*v, "cursor")->text(), pick("Disconnect", "Ngắt kết nối")) << what;
    EXPECT_EQ(v->findChild<QPushButton*>(QStringLiteral("aiCopy"))->isEnabled(), !c.blocked) << what;
    // When blocked, the command is still displayed but cannot be selected, which closes the second
    // way of copying it beside the disabled button.
    EXPECT_EQ(command(*v)->textInteractionFlags() == Qt::NoTextInteraction, c.blocked) << what;
    // The path is always the folder handed to the view plus the tool's name, even for an AppImage,
    // where the file named in $APPIMAGE does not appear.
    EXPECT_EQ(command(*v)->text().toStdString(),
              "claude mcp add --scope user zwilbrumo -- \"" + c.folder + "/zwilbrumo\" mcp")
        << what;
  }
  // The banner speaks of the application by name.
  auto v = view("/media/usb/ZwilBrumo");
  auto* banner = v->findChild<QWidget*>(QStringLiteral("aiLocation"));
  // All the labels of the banner are gathered and searched, so the check does not depend on which
  // of them carries the title.
  QStringList texts;
  for (QLabel* label : banner->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(pick("Move ZwilBrumo to an installed location first",
                                  "Hãy chuyển ZwilBrumo vào nơi cài đặt trước")))
      << texts.join(QStringLiteral(" | ")).toStdString();

  // A blocked Disconnect still works.
  ostra_test::clickByObjectName(v.get(), QStringLiteral("toggle-cursor"));
  EXPECT_FALSE(AIConnect::isInstalled("zwilbrumo", MCPClientTarget::cursor()));
  EXPECT_FALSE(button(*v, "cursor")->isEnabled());  // now it would connect, from a removable disk
}

TEST_F(ConnectAITab, DrawnTextsAndBlockedButtonsInEveryAppearance) {
  // Blocked (from a removable disk), with Cursor connected before: Connect and Copy Command are
  // disabled, Disconnect is live.
  writeFile(cursorConfig(),
            "{\"mcpServers\": {\"zwilbrumo\": {\"command\": \"/opt/x\", \"args\": [\"mcp\"]}}}");
  for (const ostra_test::Look& look : ostra_test::kLooks) {
    SCOPED_TRACE(look.name);
    setSystem(look.dark, look.highContrast);
    const VelmSemanticColors c = VelmSemanticColors::of(look.dark, look.highContrast);
    auto v = view("/media/usb/ZwilBrumo");
    // Without blocking, no button would be disabled and the comparison of captions below would
    // mean nothing.
    ASSERT_TRUE(v->blocksConnect());
    // The intro in the secondary colour, as drawn.
    auto* intro = v->findChild<QLabel*>(QStringLiteral("aiIntro"));
    // The corner pixel serves as the background, so the check needs no knowledge of what lies
    // behind the text.
    const QImage introImage = ostra_test::grabImage(intro);
    EXPECT_TRUE(ostra_test::colorNear(
        ostra_test::strongestInk(introImage, introImage.pixelColor(0, 0)), c.secondary, 10));
    // The command in the caption size.
    EXPECT_EQ(command(*v)->font().pixelSize(), velmFont(VelmTextStyle::caption).pixelSize());
    // Pins the size itself; the line above compares two values that would change together.
    EXPECT_EQ(velmFont(VelmTextStyle::caption).pixelSize(), 10);
    // Disabled captions clearly fainter than the live one.
    QPushButton* live = button(*v, "cursor");
    // The background is taken at x = 4, half way down and left of the searched area. That area
    // leaves out 6 pixels at the sides and 5 at top and bottom, so the button's edge is not
    // mistaken for ink.
    const auto ink = [](QPushButton* b) {
      const QImage image = ostra_test::grabImage(b);
      return ostra_test::strongestInk(image, image.pixelColor(4, image.height() / 2),
                                      b->rect().adjusted(6, 5, -6, -5));
    };
    for (QPushButton* dead :
         {button(*v, "claude-desktop"), v->findChild<QPushButton*>(QStringLiteral("aiCopy"))}) {
      ASSERT_FALSE(dead->isEnabled());
      // Both inks are measured as drawn, each against its own button's background, and then
      // compared with each other: a ratio of 1 would mean that live and disabled captions look
      // alike.
      EXPECT_GE(ostra_test::contrastRatio(ink(live), ink(dead)), 2.5) << dead->text().toStdString();
    }
  }
}

TEST_F(ConnectAITab, CopyCommandPutsOneLineOnTheClipboard) {
  // The folder has a blank in its name, so the path stays one argument in a shell only because of
  // the quotes in the command.
  auto v = view("/opt/Zwil Brumo");
  const QString expected = QStringLiteral("claude mcp add --scope user zwilbrumo -- \"/opt/Zwil Brumo/zwilbrumo\" mcp");
  // The second round shows that copying again gives the same text and message, and that the button
  // does not switch to another state as the Connect buttons do.
  for (int i = 0; i < 2; ++i) {
    ostra_test::clickByObjectName(v.get(), QStringLiteral("aiCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    EXPECT_EQ(message(*v), pick("Copied. Paste it into Terminal.", "Đã chép. Dán vào Terminal."));
  }
  EXPECT_EQ(v->refreshCount(), 0);  // copying re-reads nothing
  auto* intro = v->findChild<QLabel*>(QStringLiteral("aiIntro"));
  EXPECT_EQ(intro->text(),
            pick("Let AI assistants use ZwilBrumo. They run its actions on this computer \u2014 nothing is uploaded by ZwilBrumo.",
                 "Cho trợ lý AI dùng ZwilBrumo. AI gọi các hành động ngay trên máy này \u2014 ZwilBrumo không tải gì lên mạng."));
}

}  // namespace
