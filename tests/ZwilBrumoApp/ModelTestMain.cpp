// The model's tests run on a Qt event loop without a display: the model library links Qt Core
// alone, so no test here can make a window. The texts are English unless ZWIL_TEST_LANGUAGE
// names another interface language.
#include <QCoreApplication>

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/TestLimits.h"

int main(int argc, char** argv) {
  testing_support::limitTestProcess();
  const char* language = std::getenv("ZWIL_TEST_LANGUAGE");
  setenv("LANGUAGE", language && *language ? language : "en", 1);
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
