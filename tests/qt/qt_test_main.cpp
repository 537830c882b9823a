#include <gtest/gtest.h>
#include <stdlib.h>

#include "ui/qt/tavilo_application.h"

// The window runs on Qt's offscreen platform: no X server is needed.
int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  int qt_argc = 1;
  tavilo::TaviloApplication application(qt_argc, argv);
  return RUN_ALL_TESTS();
}
