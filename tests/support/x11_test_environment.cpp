/*
 * Starts the X server before the tests and publishes its name through DISPLAY and a static
 * accessor.
 */
#include "support/x11_test_environment.h"

#include <stdlib.h>

namespace tavilo {
namespace {
std::string g_display_name;
}

void X11TestEnvironment::SetUp() {
  server_ = std::make_unique<XvfbServer>();
  g_display_name = server_->DisplayName();
  ::setenv("DISPLAY", g_display_name.c_str(), 1);
}

const std::string& X11TestEnvironment::DisplayName() {
  return g_display_name;
}

}  // namespace tavilo
