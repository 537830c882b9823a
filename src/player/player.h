#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/desktop_input.h"
#include "input/key_names.h"
#include "player/playback_report.h"
#include "script/event_list.h"

namespace tavilo {

// How a run plays. The options may change between lines (see
// PlaybackReport::BetweenLines); each line plays with those in force.
struct PlayOptions {
  // Pass after pass, kCycleGapMilliseconds apart, until a stop.
  bool cycle = false;
  bool skip_moves = false;
  // Leaves out clicks, presses and releases, the wheels and the side
  // buttons.
  bool skip_clicks = false;
  // Leaves out the keys.
  bool skip_keys = false;
  // Held at a line, it stops the run; read once per line.
  int stop_key = VK_F6;
};

// Plays the event list: every line in turn, pause lines as waits, until the
// list ends, the stop key is held, the frontend asks for a stop, the list is
// released or a line fails.
class Player {
 public:
  // `event_list` is the owner's list slot; when the owner releases it during
  // a run, the run ends before its next line.
  Player(const std::unique_ptr<EventList>& event_list, DesktopInput& input, PlaybackReport& report)
      : event_list_(event_list), input_(input), report_(report), buttons_(input) {}

  void SetOptions(const PlayOptions& options) { options_ = options; }
  const PlayOptions& Options() const { return options_; }

  // One run. However it ends (the last line, the stop key, a stop request, a
  // failure, the list released), it leaves no button down that a press line
  // put down. A failure is reported and then thrown on.
  void Play();
  // Asks the run to stop before its next line; a frontend calls it from
  // BetweenLines or from a wait of its desktop.
  void RequestStop() { stop_requested_ = true; }
  // Whether the last run ended on the stop key or a stop request.
  bool StopRequested() const { return stop_requested_; }

  static constexpr uint32_t kCycleGapMilliseconds = 5000;

 private:
  enum class PassEnd { Finished, AnotherPass };

  PassEnd RunPass(int pass);
  // Plays line `index` with the options in force.
  void PlayLine(int index);
  // The stop key or a stop request: reported once.
  void Stop(int line);
  // The gap after a pass that played no line, sliced so that the frontend
  // stays responsive and the run can be stopped.
  PassEnd WaitEmptyCycleGap();

  // The desktop as the lines play it, noting which buttons and keys are
  // down.
  class ButtonTracker : public DesktopInput {
   public:
    explicit ButtonTracker(DesktopInput& input) : input_(input) {}
    bool GetCursorPos(CursorPoint& point) override { return input_.GetCursorPos(point); }
    int16_t GetKeyState(int virtual_key) override { return input_.GetKeyState(virtual_key); }
    void SetCursorPos(int32_t x, int32_t y) override { input_.SetCursorPos(x, y); }
    void mouse_event(uint32_t flags) override;
    void Sleep(uint32_t milliseconds) override { input_.Sleep(milliseconds); }
    bool KeyEvent(std::string_view name, bool down) override;
    void Wheel(bool horizontal, int32_t notches) override { input_.Wheel(horizontal, notches); }
    // Injects the up of every key still down, then of every button still
    // down, each the last pressed first.
    void ReleaseAll();

   private:
    DesktopInput& input_;
    std::vector<uint32_t> buttons_down_;  // the down flags of the buttons down
    HeldKeys keys_down_;                  // as the lines name them
  };

  const std::unique_ptr<EventList>& event_list_;
  DesktopInput& input_;
  PlaybackReport& report_;
  ButtonTracker buttons_;
  PlayOptions options_;
  bool stop_requested_ = false;
  bool stop_reported_ = false;
};

}  // namespace tavilo
