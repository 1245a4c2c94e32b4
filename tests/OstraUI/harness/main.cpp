// Runs the kit's tests headless: the offscreen platform, a fixed style and font, no icon theme
// (so the kit's own drawings show), a temporary home and runtime folder.

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include "support/TempHome.h"
#include "support/TestLimits.h"

int main(int argc, char** argv) {
  testing_support::limitTestProcess();
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing_support::TempHome home;
  const std::filesystem::path runtime = home.root() / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  QApplication::setFont(font);
  QIcon::setThemeSearchPaths({(home.root() / "no-icons").c_str()});
  QIcon::setThemeName(QStringLiteral("none"));
  return RUN_ALL_TESTS();
}
