#pragma once

#include <gtest/gtest.h>

#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "support/temp_folder.h"
#include "ui/main_window_commands.h"

namespace tavilo {

// The file commands, as the window runs them, in a folder of their own.
class FileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { commands.WindowOpened(); }
  EventList& List() { return *commands.List(); }

  TempFolder folder;
  FakeDesktopInput input;
  FakeWindowHost host;
  MainWindowCommands commands{input, host};
};

}  // namespace tavilo
