#pragma once

// What every Wayland desktop's tests check of a compositor that goes away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "support/desktop_driver.h"
#include "wayland/headless_session.h"

namespace tavilo {

// The compositor going away in a long pause ends the run at once, in
// Tavilo's words, not at the pause's end; `program` is the tavilo run.
inline void ExpectARunToEndWhenItsCompositorGoes(HeadlessSession& session, pid_t compositor,
                                                 const std::string& program = TAVILO_BINARY) {
  const std::string file = session.Folder() + "/long.txt";
  std::ofstream(file) << "MOVE:10:10\nPAUSE:40000\nMOVE:20:20\n";
  const std::string out = session.Folder() + "/gone.out";
  const pid_t run = session.Background(program + " play " + file, out);
  // It says how to stop it once the desktop is open, then pauses.
  ASSERT_TRUE(WaitFor([&] { return Shell("cat " + out).find("F6") != std::string::npos; }));
  Pause(500);
  session.Stop(compositor);
  EXPECT_TRUE(WaitFor([&] { return ::kill(run, 0) != 0; }, 1000));
  EXPECT_THAT(Shell("cat " + out),
              ::testing::HasSubstr("tavilo: the Wayland compositor went away"));
}

}  // namespace tavilo
