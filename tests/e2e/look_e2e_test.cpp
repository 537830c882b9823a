// Replay that waits for what it clicks: one click recorded with its look on
// a button of look_target's, then played into that window again with the
// button late, moved, in another shade, or never there. The target's exit
// status says where the click landed: 0 on the button, 3 beside it, still
// open for no click.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/desktop_driver.h"
#include "support/tavilo_process.h"
#include "support/temp_folder.h"

namespace tavilo {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// A look_target window with `arguments`, shown.
class Target {
 public:
  explicit Target(std::vector<std::string> arguments = {}) {
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> argv{const_cast<char*>(LOOK_TARGET)};
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(LOOK_TARGET, argv.data());
      ::_exit(127);
    }
    EXPECT_TRUE(WaitFor([&] { return !Id().empty(); }, 10000));
    const std::string info = Shell("xwininfo -id " + Id());
    const auto number = [&info](const std::string& label) {
      const size_t at = info.find(label);
      return at == std::string::npos ? -1 : std::stoi(info.substr(at + label.size()));
    };
    x_ = number("Absolute upper-left X:");
    y_ = number("Absolute upper-left Y:");
    Pause(300);  // drawn, and placed by the window manager
  }
  ~Target() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  static std::string Id() {
    return Shell("xdotool search --onlyvisible --name 'Tavilo look target' 2>/dev/null | head -1");
  }
  // Its exit status; -1 when it is still open after `milliseconds`.
  int Result(int milliseconds = 3000) {
    const int status = WaitForExit(pid_, milliseconds);
    pid_ = -1;
    return status;
  }
  int X() const { return x_; }
  int Y() const { return y_; }

 private:
  pid_t pid_ = -1;
  int x_ = 0;
  int y_ = 0;
};

class LookPlaybackE2eTest : public ::testing::Test {
 protected:
  // Recorded once: the button clicked at its middle (130,95 in the window),
  // with its look and its window.
  static void SetUpTestSuite() {
    recording_ = new std::string;
    TempFolder folder;
    Target target;
    Shell("xdotool mousemove 20 20");
    const pid_t pid = StartTavilo({"record", "--looks", "--windows", "clicked.txt"});
    Pause(500);
    Shell("xdotool mousemove " + std::to_string(target.X() + 130) + " " +
          std::to_string(target.Y() + 95));
    Pause(300);
    HoldButton(1);
    Pause(300);
    Shell("xdotool keydown F9; sleep 0.1; xdotool keyup F9");
    EXPECT_EQ(WaitForExit(pid, 5000), 0);
    EXPECT_EQ(target.Result(), 0) << "the recording's click pressed the button";
    std::ifstream in("clicked.txt");
    std::stringstream text;
    text << in.rdbuf();
    *recording_ = text.str();
  }
  static void TearDownTestSuite() {
    delete recording_;
    recording_ = nullptr;
  }
  void SetUp() override {
    std::ofstream("clicked.txt") << *recording_;
    Shell("xdotool mousemove 20 20");
  }

  static std::string* recording_;
  TempFolder folder_;
};
std::string* LookPlaybackE2eTest::recording_ = nullptr;

// The recording holds one look, before its press's pause, and is private.
TEST_F(LookPlaybackE2eTest, TheRecordingHoldsTheLookBeforeThePress) {
  EXPECT_THAT(
      *recording_,
      MatchesRegex("(.*\r\n)*WINDOW:[0-9:]+:LookTarget:Tavilo look target\r\n"
                   "LOOK:[0-9]+:[0-9]+:32:32:[0-9a-f]+\r\nPAUSE:[0-9]+\r\nLCLICK:[0-9:]+\r\n"
                   "(.*\r\n)*"));
  const std::string info = Tavilo("info clicked.txt");
  EXPECT_THAT(info, HasSubstr("LOOK: 1"));
  EXPECT_THAT(info, HasSubstr("presses without a look: 0"));
}

// The same window, the button 4 s late, moved 60,40 within the window, or
// in a lighter theme: the click waits for it and lands on it.
TEST_F(LookPlaybackE2eTest, TheClickLandsOnItsButtonHoweverItComes) {
  const std::vector<std::vector<std::string>> targets = {
      {}, {"--late", "4000"}, {"--at", "160,120"}, {"--shade", "30"}};
  for (const auto& arguments : targets) {
    Target target(arguments);
    EXPECT_THAT(Tavilo("play clicked.txt --look-timeout 8"), HasSubstr("exit=0"))
        << ::testing::PrintToString(arguments);
    EXPECT_EQ(target.Result(), 0) << ::testing::PrintToString(arguments);
  }
}

// A button that never comes, while an identical one sits far away: the run
// stops at the LOOK line and clicks nothing. Played blind, the click comes
// before the late button and misses it.
TEST_F(LookPlaybackE2eTest, WhatNeverComesIsNotClicked) {
  {
    Target target({"--never", "--decoy", "320,250"});
    const std::string out = Tavilo("play clicked.txt --look-timeout 1");
    EXPECT_THAT(out, HasSubstr("the screen did not show what was recorded near"));
    EXPECT_THAT(out, HasSubstr("within 1 s"));
    // The picture of why, readable by its owner only: it shows the screen.
    const size_t png = out.find("shown: ");
    ASSERT_NE(png, std::string::npos) << out;
    const std::string path = out.substr(png + 7, out.find(".png)") + 4 - png - 7);
    EXPECT_EQ(Shell("stat -c %a " + path), "600");
    EXPECT_EQ(Shell("head -c 4 " + path + " | tail -c 3"), "PNG");
    std::remove(path.c_str());
    EXPECT_THAT(out, HasSubstr("exit=1"));
    EXPECT_EQ(target.Result(500), -1) << "nothing was clicked";
  }
  Target late({"--late", "4000"});
  EXPECT_THAT(Tavilo("play clicked.txt --ignore-looks"), HasSubstr("exit=0"));
  EXPECT_EQ(late.Result(), 3) << "blind, the click missed the late button";
}

}  // namespace
}  // namespace tavilo
