// The recorder fed random ticks (pointer moves, any key states of the three
// buttons, F9): whatever it sees, it writes only well-formed lines, each
// movement line followed by its pause line, each click line after its pause
// line, and no negative pause.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "recorder/recorder.h"
#include "ui/main_window_commands.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tavilo::FakeDesktopInput input;
  tavilo::FakeWindowHost host;
  tavilo::MainWindowCommands window(input, host);
  window.WindowOpened();
  window.StartRecording();
  tavilo::EventList* list = window.List();

  // Six bytes a tick: pointer steps in x and y, the three buttons' key
  // states, and F9.
  int32_t x = 0;
  int32_t y = 0;
  for (size_t at = 0; at + 6 <= size && host.sampling_timer_enabled; at += 6) {
    x += static_cast<int8_t>(data[at]) * 1000;
    y += static_cast<int8_t>(data[at + 1]);
    input.MovePointer(x, y);
    input.FailCursorQuery(data[at + 5] & 2);
    input.SetButtonState(tavilo::kLeftButton, static_cast<int8_t>(data[at + 2]));
    input.SetButtonState(tavilo::kMiddleButton, static_cast<int8_t>(data[at + 3]));
    input.SetButtonState(tavilo::kRightButton, static_cast<int8_t>(data[at + 4]));
    if (data[at + 5] & 1) {
      input.PressKey("F9");
    } else {
      input.ReleaseKey("F9");
    }
    window.RecordingTick();
  }

  static const std::regex kLine(R"((MOVE|LCLICK|MCLICK|RCLICK):-?\d+:-?\d+|PAUSE:\d+)");
  const std::vector<std::string> lines = list->Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!std::regex_match(lines[i], kLine)) std::abort();
    if (StartsWith(lines[i], "MOVE:") &&
        (i + 1 == lines.size() || !StartsWith(lines[i + 1], "PAUSE:"))) {
      std::abort();
    }
    if (lines[i].find("CLICK:") != std::string::npos &&
        (i == 0 || !StartsWith(lines[i - 1], "PAUSE:"))) {
      std::abort();
    }
  }
  return 0;
}
