// The application's tests run headless on Qt's offscreen platform, in English unless
// ZWIL_TEST_LANGUAGE names another interface language, with a fixed style and font so the
// window's pictures look the same on every machine, and in the appearance OSTRA_APPEARANCE names.
#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <cstdlib>

#include <gtest/gtest.h>

#include "OstraUI/OstraQtTexts.h"
#include "OstraUI/VelmAppearance.h"
#include "ZwilBrumoApp/Desktop/AppIcon.h"
#include "support/TestLimits.h"

int main(int argc, char** argv) {
  testing_support::limitTestProcess();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const char* language = std::getenv("ZWIL_TEST_LANGUAGE");
  setenv("LANGUAGE", language && *language ? language : "en", 1);
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  QApplication::setFont(font);
  QApplication::setWindowIcon(zwil::appIcon());
  ostra::ostraInstallQtTexts();
  ostra::VelmAppearance::applyOverride();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
