// The application's tests run headless on Qt's offscreen platform, in English unless
// ZWIL_TEST_LANGUAGE names another interface language.
#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const char* language = std::getenv("ZWIL_TEST_LANGUAGE");
  setenv("LANGUAGE", language && *language ? language : "en", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
