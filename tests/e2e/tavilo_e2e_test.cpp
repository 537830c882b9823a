// The real program on a real X server, driven only from outside with xdotool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <regex>
#include <thread>

#include "support/temp_folder.h"
#include "support/x11_test_environment.h"
#include "support/x_input_listener.h"

namespace tavilo {
namespace {

using Event = XInputListener::Event;

std::string Shell(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  ::pclose(pipe);
  while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
  return output;
}

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds = 10000) {
  for (int waited = 0; waited < milliseconds; waited += 20) {
    if (condition()) return true;
    Pause(20);
  }
  return condition();
}

// A window with exactly this title; `visible` asks for it to be mapped too,
// ready for clicks.
bool WindowNamed(const std::string& name, bool visible = false) {
  return !Shell(std::string("xdotool search ") + (visible ? "--onlyvisible " : "") + "--name '^" +
                std::regex_replace(name, std::regex(R"([\[\].])"), R"(\$&)") + "$'")
              .empty();
}

// Presses like a person does: long enough for the 10 ms sampling to see it.
void HoldButton(int button) {
  Shell("xdotool mousedown " + std::to_string(button));
  Pause(150);
  Shell("xdotool mouseup " + std::to_string(button));
}

// The window sits at the screen's top-left corner and there is no window
// manager, so its controls are at their own places on the screen.
void ClickControl(int left, int top) {
  Shell("xdotool mousemove " + std::to_string(left + 37) + " " + std::to_string(top + 12) +
        " click 1");
}
void ClickRecord() {
  ClickControl(6, 9);
}
void ClickPlay() {
  ClickControl(6, 40);
}
void ClickSave() {
  ClickControl(6, 180);
}
void ClickLoad() {
  ClickControl(6, 212);
}

class TaviloE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(TAVILO_BINARY, TAVILO_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_TRUE(WaitFor([] { return WindowNamed("Tavilo", true); })) << "the window did not appear";
  }
  void TearDown() override {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  TempFolder folder;
  pid_t pid_ = -1;
};

TEST_F(TaviloE2eTest, RecordStopWithF9AndSave) {
  ClickRecord();
  ASSERT_TRUE(WaitFor([] { return WindowNamed("Recording... Press [F9] to stop."); }));
  Shell("xdotool mousemove 600 500");
  Pause(100);
  HoldButton(1);
  Pause(100);
  Shell("xdotool mousemove 700 600");
  Pause(100);
  HoldButton(3);
  Pause(100);
  // Holds F9 until the recording stops.
  Shell("xdotool keydown F9");
  const bool stopped = WaitFor([] { return WindowNamed("Stopped"); });
  Shell("xdotool keyup F9");
  ASSERT_TRUE(stopped);
  ClickSave();
  ASSERT_TRUE(WaitFor([] { return std::filesystem::exists("events.txt"); }));

  const std::string text = ReadBytes("events.txt");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  const std::regex line_form(R"((MOVE|LCLICK|RCLICK|MCLICK):-?\d+:-?\d+|PAUSE:\d+)");
  std::vector<std::string> events;
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(std::regex_match(lines[i], line_form)) << lines[i];
    if (lines[i].rfind("MOVE:", 0) == 0) {
      ASSERT_LT(i + 1, lines.size());
      EXPECT_EQ(lines[i + 1].rfind("PAUSE:", 0), 0u) << "a movement line is followed by its pause";
    }
    if (lines[i].find("CLICK:") != std::string::npos) {
      EXPECT_EQ(lines[i - 1].rfind("PAUSE:", 0), 0u) << "a click line follows its pause";
    }
    if (lines[i].rfind("PAUSE:", 0) != 0) events.push_back(lines[i]);
  }
  // The pointer's travel from the Record button ends at the last position.
  auto at = [&events](const std::string& line) {
    return std::find(events.begin(), events.end(), line) - events.begin();
  };
  ASSERT_LT(at("LCLICK:600:500"), static_cast<long>(events.size())) << text;
  EXPECT_LT(at("MOVE:600:500"), at("LCLICK:600:500"));
  EXPECT_LT(at("LCLICK:600:500"), at("MOVE:700:600"));
  EXPECT_LT(at("MOVE:700:600"), at("RCLICK:700:600"));
  EXPECT_EQ(
      std::count_if(events.begin(), events.end(),
                    [](const std::string& e) { return e.find("CLICK") != std::string::npos; }),
      2);
}

TEST_F(TaviloE2eTest, LoadAndPlayMovesAndClicksWhereTheFileSays) {
  WriteBytes("events.txt",
             "MOVE:500:400\r\nPAUSE:20\r\nMOVE:520:410\r\nPAUSE:0\r\nPAUSE:30\r\n"
             "LCLICK:530:420\r\nPAUSE:0\r\nMCLICK:540:430\r\nPAUSE:0\r\nRCLICK:550:440\r\n"
             "MOVE:560:450\r\n");
  ClickLoad();
  Pause(200);
  XInputListener listener(X11TestEnvironment::DisplayName());
  ClickPlay();
  std::vector<Event> seen;
  ASSERT_TRUE(WaitFor([&] {
    for (const Event& event : listener.Collect()) {
      if (event.x >= 450) seen.push_back(event);  // leaves out the click on Play
    }
    return !seen.empty() && seen.back().kind == Event::Motion && seen.back().x == 560;
  }));
  std::vector<std::string> summary;
  for (const Event& event : seen) {
    const char* kind = event.kind == Event::Motion  ? "move"
                       : event.kind == Event::Press ? "press"
                                                    : "release";
    std::string text =
        std::string(kind) + " " + std::to_string(event.x) + ":" + std::to_string(event.y);
    if (event.kind != Event::Motion) text += " button " + std::to_string(event.button);
    summary.push_back(text);
  }
  EXPECT_THAT(summary, ::testing::ElementsAre(
                           "move 500:400", "move 520:410", "move 530:420", "press 530:420 button 1",
                           "release 530:420 button 1", "move 540:430", "press 540:430 button 2",
                           "release 540:430 button 2", "move 550:440", "press 550:440 button 3",
                           "release 550:440 button 3", "move 560:450"));
  EXPECT_TRUE(WaitFor([] { return WindowNamed("Tavilo"); })) << "the run leaves the caption";
}

TEST(TaviloStartTest, WithoutADisplayItSaysSoAndExits) {
  const std::string output =
      Shell(std::string("env -u DISPLAY ") + TAVILO_BINARY + " 2>&1; echo \"exit=$?\"");
  EXPECT_THAT(output, ::testing::HasSubstr("tavilo: Cannot open the X11 display"));
  EXPECT_THAT(output, ::testing::HasSubstr("exit=1"));
}

}  // namespace
}  // namespace tavilo
