// The main of the plain test executables: the process limits first, then the tests.

#include <gtest/gtest.h>

#include "support/TestLimits.h"

int main(int argc, char** argv) {
  testing_support::limitTestProcess();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
