#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/desktop_input.h"
#include "input/desktop_screen.h"
#include "input/desktop_windows.h"
#include "input/forwarding_desktop.h"
#include "input/key_names.h"
#include "player/pause_jitter.h"
#include "player/play_event_line.h"
#include "player/playback_report.h"
#include "script/event_list.h"

namespace tavilo {

// The gap between two passes of a cycling run unless asked otherwise.
inline constexpr uint32_t kCycleGapMilliseconds = 5000;
// How long a WINDOW line's window is waited for unless asked otherwise.
inline constexpr double kDefaultWindowTimeoutSeconds = 10;
// How far around its place a look is searched for, and how long it is
// waited for, unless asked otherwise.
inline constexpr int32_t kDefaultLookRadius = 100;
inline constexpr double kDefaultLookTimeoutSeconds = 10;
// What a run says once where the desktop cannot read the screen.
inline constexpr const char* kLooksNotAwaitedText =
    "this desktop cannot read the screen: LOOK lines are not waited for";

// How a run plays. The options may change between lines (see
// PlaybackReport::BetweenLines); each line plays with those in force.
struct PlayOptions {
  // How many passes: one, `repeat` of them, or pass after pass until a stop
  // (`cycle`, read again at the end of each pass) or, with `for_seconds`,
  // until that long has passed since the run began (the pass in progress
  // finishes). Between two passes the run waits `gap_milliseconds`, in real
  // time; also after a pass that was stopped, but a stopping desktop's wait
  // ends at once. A gap that would reach the end of for_seconds is not
  // waited, and no pass follows.
  bool cycle = false;
  int repeat = 1;
  double for_seconds = 0;
  uint64_t gap_milliseconds = kCycleGapMilliseconds;
  bool skip_moves = false;
  // Leaves out clicks, presses and releases, the wheels and the side
  // buttons.
  bool skip_clicks = false;
  // Leaves out the keys.
  bool skip_keys = false;
  // Held at a line, it stops the run; read once per line.
  const KeyName* stop_key = &PlaybackStopKey();
  // From a WINDOW line on, places move with that window, which is waited
  // for up to window_timeout_seconds (not the recording's time: the wait is
  // never scaled) and activated. Off: places play as recorded.
  bool follow_windows = true;
  double window_timeout_seconds = kDefaultWindowTimeoutSeconds;
  // Before the press a LOOK line guards, what the screen showed there is
  // found again: at its place (moved with its window), else within
  // look_radius pixels of it either way (within the window when one is
  // followed), looked for again and again up to look_timeout_seconds of
  // real time (never scaled). The press moves by where it was found. Off:
  // presses play blind.
  bool await_looks = true;
  int32_t look_radius = kDefaultLookRadius;
  double look_timeout_seconds = kDefaultLookTimeoutSeconds;
  // Each pause line's wait w is drawn from [w(1 - p), w(1 + p)] with p this
  // fraction (0: exact); the order of the lines never changes. The seed
  // makes the draws again.
  double jitter = 0;
  uint64_t seed = 0;
};

// What a playback with `options` leaves out of each line.
inline StepSkips SkipsOf(const PlayOptions& options) {
  return {options.skip_moves, options.skip_clicks, options.skip_keys, !options.follow_windows,
          !options.await_looks};
}

// Plays the event list: every line in turn, pause lines as waits, until the
// list ends, the stop key is held, the frontend asks for a stop, the list is
// released or a line fails.
class Player {
 public:
  // Plays `list`, which the owner keeps for as long as the player. An owner
  // that changes the list during a run (from BetweenLines) changes what the
  // next lines are; one that is about to release it asks for a stop first
  // (RequestStop with PlaybackEnd::ListReleased).
  Player(const EventList& list, DesktopInput& input, PlaybackReport& report)
      : list_(list), input_(input), report_(report), buttons_(input) {}

  // New jitter or seed start the draws afresh; the same go on, pass after
  // pass.
  void SetOptions(const PlayOptions& options);
  const PlayOptions& Options() const { return options_; }

  // One run. However it ends (the last line, the stop key, a stop request, a
  // failure, the list released), it leaves no button down that a press line
  // put down. A failure is reported and then thrown on.
  void Play();
  // One pass over a list that comes in parts (a stream read as it comes):
  // each call plays the list as it is then, as the next part of the pass;
  // where the places are moved to and what the lines hold down carry over
  // from part to part. The `last` part ends the run as Play does, and so
  // does a stop or a failure in any part. Line numbers in the reports are
  // those of the part.
  void PlayPart(bool first, bool last);
  // Asks the run to stop before its next line; a frontend calls it from
  // BetweenLines or from a wait of its desktop. The stop is reported with
  // `why`: StopRequest, or ListReleased when the owner lets the list go.
  void RequestStop(PlaybackEnd why = PlaybackEnd::StopRequest) {
    stop_requested_ = true;
    stop_why_ = why;
  }
  // Whether the last run ended on the stop key or a stop request.
  bool StopRequested() const { return stop_requested_; }
  // The stop key as the user works it: held, and the presses counted, less
  // what the run's own lines did with it (a recording may type it).
  PressState StopKeyState() { return buttons_.KeyState(*options_.stop_key); }

  // How often a window that has not opened yet is looked for.
  static constexpr uint32_t kWindowLookMilliseconds = 40;
  // How long a window that opened while the run waited is let draw itself.
  static constexpr uint32_t kFreshWindowMilliseconds = 250;
  // How long an activated window is given to become the active one.
  static constexpr uint32_t kActivationMilliseconds = 1000;
  // How often a look that the screen does not show yet is looked for.
  static constexpr uint32_t kLookAgainMilliseconds = 50;

 private:
  enum class PassEnd { Finished, AnotherPass };
  // Releases what the lines hold down when it goes, unless `going_on` (a
  // stream's part that the next part continues).
  struct ReleaseAtTheEnd {
    Player& player;
    bool going_on = false;
    ~ReleaseAtTheEnd() {
      if (!going_on) player.ReleaseHeld();
    }
  };
  enum class LinesEnd { Played, Stopped, Released };

  PassEnd RunPass(int pass);
  // Whether another pass follows pass `pass`, as the options say.
  bool AnotherPass(int pass) const;
  double Elapsed() const;
  void StartPass(int pass);
  // Plays each line of the list in turn, until a stop (reported) or the
  // list is released (reported).
  LinesEnd PlayLines();
  // Plays line `index` with the options in force; false when the run was
  // asked to stop while it waited for the line's window.
  bool PlayLine(int index);
  // Finds the window of a WINDOW line as PlayOptions says, and from there
  // moves the places by where it is now; false on a stop while waiting.
  bool FollowWindow(const WindowStep& place);
  // Finds the followed window by its class and title, waiting for it (and
  // bringing it back when minimised) up to the timeout; throws when none
  // comes, false on a stop.
  bool FindFollowedWindow();
  // Before a press, wheel or key: the followed window is still where it
  // was found, else found again (moved: the places move with it; minimised:
  // brought back; gone: awaited as at its WINDOW line). False on a stop.
  bool CheckFollowedWindow();
  // Finds a LOOK line's look on the screen as PlayOptions says, and moves
  // the next press by where it was found; throws when the screen does not
  // show it in time, false on a stop while waiting.
  bool AwaitLook(const LookStep& look);
  // One slice of a wait for a window or a look, the frontend let in first;
  // false when the run is to stop.
  bool WaitForWindow(uint32_t milliseconds);
  bool StopKeyHeld();
  // The stop key or a stop request: reported once.
  void Stop(int line);
  // The gap after a pass that played no line, sliced so that the frontend
  // stays responsive and the run can be stopped.
  PassEnd WaitEmptyCycleGap();

  // The desktop as the lines play it, noting which buttons and keys are
  // down.
  class ButtonTracker : public ForwardingDesktop {
   public:
    explicit ButtonTracker(DesktopInput& input) : ForwardingDesktop(input) {}
    void InjectButton(int button, bool down) override;
    // The waits of pause lines: the lines' only sleeps.
    void Sleep(uint64_t milliseconds) override { input_.Sleep(jitter_.Vary(milliseconds)); }
    bool KeyEvent(std::string_view name, bool down) override;
    // The stop key less the lines' own presses and holds of it.
    PressState KeyState(const KeyName& key);
    // The key whose own presses are counted apart, and after whose presses
    // and releases the desktop is let settle.
    void SetStopKey(const KeyName* key);
    void SetJitter(const PauseJitter& jitter) { jitter_ = jitter; }
    // Whether the run's own lines hold `key` down.
    bool Holds(const KeyName& key) const;
    // Injects the up of every key still down, then of every button still
    // down, each the last pressed first.
    void ReleaseAll();

   private:
    std::vector<int> buttons_down_;  // ids of base/mouse_buttons.h
    HeldKeys keys_down_;             // as the lines name them
    const KeyName* stop_key_ = nullptr;
    uint32_t own_presses_ = 0;  // of the stop key, by the lines
    PauseJitter jitter_;
  };

  const EventList& list_;
  DesktopInput& input_;
  PlaybackReport& report_;
  ButtonTracker buttons_;
  PlayOptions options_;
  // Where the places move: where the followed window is now less where it
  // was recorded; none when no window is followed.
  PlaceShift Shift() const;
  // Injects the up of what the lines hold down, and lets the desktop settle.
  void ReleaseHeld();
  // The window of the last WINDOW line of the pass, as recorded and as found.
  struct FollowedWindow {
    bool following = false;
    std::string window_class;
    std::string title;
    int32_t recorded_x = 0;
    int32_t recorded_y = 0;
    DesktopWindow found;
  } followed_;
  // How far the next press moves: where its look was found less where it
  // was recorded.
  PlaceShift look_shift_;
  bool looks_not_awaited_said_ = false;
  bool stop_requested_ = false;
  PlaybackEnd stop_why_ = PlaybackEnd::StopRequest;
  bool stop_reported_ = false;
  std::chrono::steady_clock::time_point started_{};
};

}  // namespace tavilo
