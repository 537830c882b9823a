#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/desktop_input.h"
#include "input/desktop_screen.h"
#include "input/desktop_windows.h"
#include "input/key_names.h"
#include "player/held_inputs.h"
#include "player/look_waiting.h"
#include "player/pause_jitter.h"
#include "player/play_event_line.h"
#include "player/playback_report.h"
#include "player/wait_deadline.h"
#include "player/window_following.h"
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
class Player final : private SlicedWait {
 public:
  // Plays `list`, which the owner keeps for as long as the player. An owner
  // that changes the list during a run (from BetweenLines) changes what the
  // next lines are; one that is about to release it asks for a stop first
  // (RequestStop with PlaybackEnd::ListReleased).
  Player(const EventList& list, DesktopInput& input, PlaybackReport& report)
      : list_(list),
        input_(input),
        report_(report),
        held_(input),
        window_(input, report, *this),
        looks_(input, report, *this) {}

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
  PressState StopKeyState() { return held_.KeyState(*options_.stop_key); }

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
  // SlicedWait: a slice of a wait for a window or a look.
  bool WaitSlice(uint32_t milliseconds) override;
  bool StopKeyHeld();
  // The stop key or a stop request: reported once.
  void Stop(int line);
  // The gap after a pass that played no line, sliced so that the frontend
  // stays responsive and the run can be stopped.
  PassEnd WaitEmptyCycleGap();
  // Waits the gap between passes, or a slice of it.
  void WaitGap(uint64_t milliseconds);
  // Injects the up of what the lines hold down, and lets the desktop settle.
  void ReleaseHeld();

  const EventList& list_;
  DesktopInput& input_;
  PlaybackReport& report_;
  // The desktop as the lines play it.
  HeldInputs held_;
  PlayOptions options_;
  WindowFollowing window_;
  LookWaiting looks_;
  bool stop_requested_ = false;
  PlaybackEnd stop_why_ = PlaybackEnd::StopRequest;
  bool stop_reported_ = false;
  std::chrono::steady_clock::time_point started_{};
};

}  // namespace tavilo
