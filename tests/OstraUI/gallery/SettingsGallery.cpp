// The settings window's tabs as a user sees them, written next to the kit gallery: the AI tab with
// one client connected (the application runs from the build folder, so the location warning
// shows), and the About tab from the top, scrolled to its end, and with its licences open.

#include <filesystem>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "GalleryFolder.h"
#include "Harness.h"
#include "OstraCore/OstraL.h"
#include "OstraUI/AboutView.h"
#include "OstraUI/ConnectAIView.h"
#include "OstraUI/OstraSettingsView.h"
#include "OstraUI/UpdaterModel.h"
#include "OstraUI/VelmAppearance.h"
#include "OstraUI/VelmColor.h"
#include "OstraUI/VelmRoot.h"
#include "OstraUI/VelmSymbols.h"
#include "SampleAppInfo.h"
#include "support/TempHome.h"

namespace {

using namespace ostra;
namespace fs = std::filesystem;

void save(QWidget* widget, const fs::path& file) {
  QApplication::processEvents();
  const QImage image = ostra_test::grabImage(widget);
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG")) << file;
  EXPECT_GT(fs::file_size(file), 1000u) << file;
}

void scrollToEnd(QWidget* tab) {
  auto* area = tab->findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
}

TEST(Gallery, SettingsTabs) {
  VelmAppearance::applyOverride();
  testing_support::TempHome home;
  const fs::path folder = ostra_test::galleryFolder();
  fs::create_directories(folder);

  QApplication::setWindowIcon(VelmSymbols::icon("checkmark.seal.fill", velmColor(VelmBrands::zwilbrumo().light.fillStart)));
  UpdaterModel updater;
  OstraSettingsView window(ostra_test::sampleAppInfo(), updater);
  velmRoot(&window, VelmBrands::zwilbrumo());
  window.present();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  window.tabs()->setCurrentWidget(window.aiTab());
  ostra_test::clickByObjectName(window.aiTab(), QStringLiteral("toggle-claude-desktop"));
  save(&window, folder / "settings-ai.png");
  scrollToEnd(window.aiTab());
  save(&window, folder / "settings-ai-end.png");

  // Run from a removable disk: connecting and copying are blocked, the command is faint.
  ConnectAIView blocked(ostra_test::sampleAppInfo(), "/media/usb/ZwilBrumo");
  velmRoot(&blocked, VelmBrands::zwilbrumo());
  blocked.setFixedSize(OstraSettingsView::kWidth, OstraSettingsView::kHeight);
  blocked.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&blocked));
  scrollToEnd(&blocked);
  save(&blocked, folder / "settings-ai-blocked.png");

  window.tabs()->setCurrentWidget(window.aboutTab());
  save(&window, folder / "settings-about.png");
  scrollToEnd(window.aboutTab());
  save(&window, folder / "settings-about-end.png");
  window.aboutTab()->findChild<QToolButton*>(QStringLiteral("aboutLicensesToggle"))->click();
  QApplication::processEvents();
  scrollToEnd(window.aboutTab());
  save(&window, folder / "settings-about-licenses.png");
}

}  // namespace
