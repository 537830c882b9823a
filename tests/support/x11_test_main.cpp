/*
 * Runs the GoogleTest tests inside the shared X server environment.
 */
#include <gtest/gtest.h>

#include "support/x11_test_environment.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new tavilo::X11TestEnvironment);
  return RUN_ALL_TESTS();
}
