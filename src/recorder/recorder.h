#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/desktop_input.h"
#include "input/desktop_screen.h"
#include "input/desktop_windows.h"
#include "input/input_events.h"
#include "input/input_motion.h"
#include "input/key_names.h"
#include "recorder/recording_report.h"
#include "script/event_lines.h"
#include "script/event_list.h"
#include "script/look_data.h"

namespace tavilo {

// How often a recording samples the pointer and the buttons: the window's
// sampling timer and the command line's clock alike.
inline constexpr int kRecordingTickMilliseconds = 10;

// How a recording samples and what it writes.
struct RecordOptions {
  // A press moved kDragDistance pixels or more while held is written as a
  // press line and a release line (a drag) instead of a click.
  bool drags = false;
  // Keys as KEYDOWN and KEYUP lines, taken in order from the desktop's
  // input events.
  bool keys = false;
  // The two wheels (WHEEL, HWHEEL) and the side buttons, likewise.
  bool wheel = false;
  // Before a click, press, wheel or key line whose window is another than
  // the one last written (or has moved or been retitled), a WINDOW line:
  // the window under the pointer, or for a key the focused one. Tavilo's
  // own windows are never written. A click, press or wheel on the bare
  // desktop after a window is led by WINDOW:NONE.
  bool windows = false;
  // Before each press of a button, a LOOK line: the look_size x look_size
  // pixels around it (clipped at the screen's edges) as the screen showed
  // them when the pointer came to rest there, before the press. A press
  // with no such look (the pointer moved and pressed within one tick, or
  // the desktop cannot read the screen) has none.
  bool looks = false;
  int32_t look_size = kDefaultLookSize;
  // Held at a tick, it stops the recording; its presses are never written.
  const KeyName* stop_key = &RecordingStopKey();
  // Whether a press of the stop key that came and went between two ticks
  // stops it too (counted from the key's events, so a tap of any length
  // does); the window's recording stops on the key held at a tick.
  bool stop_on_tap = false;
  // The mouse's own motion (InputMotion) as MOTION lines, and the buttons
  // and wheels where the pointer is (BUTTON and SCROLL lines, a press and
  // its release each at its time), for programs that hold the pointer and
  // read its motion (games, 3D programs). A tick whose motion came from a
  // device that reports places writes a move to where the pointer went.
  // The desktop must offer Motion(). Drags, windows and looks are about
  // places, and are not taken with it.
  bool relative = false;
  // The time one tick stands for.
  int tick_milliseconds = kRecordingTickMilliseconds;
};

// State carried from tick to tick and from one recording to the next; nothing
// resets it while the program runs.
struct RecorderState {
  std::string CurrentPosition;
  std::string PreviousPosition;
  // The key-state value (KeyStateValue) each button read on the last tick: a
  // change to a held value is a new press of that button.
  int16_t ButtonStates[kMouseButtonCount] = {};
  int32_t PauseTime = 0;
};

// Turns the polled mouse into event lines: each tick samples the pointer and
// the buttons and writes what changed, with the time since the last written
// line in a pause line. What drives the ticks is a RecordingClock.
class Recorder {
 public:
  // Fills `list`, which the owner keeps for as long as the recorder; an
  // owner that releases it stops calling the recorder first.
  // `input` must let its input be read (throws TaviloError, as SensingOf).
  Recorder(EventList& list, DesktopInput& input, RecordingReport& report)
      : list_(list), input_(input), sensing_(SensingOf(input)), report_(report) {}

  void SetOptions(const RecordOptions& options) { options_ = options; }
  const RecordOptions& Options() const { return options_; }

  // Empties the list and begins a recording.
  void Record();
  // Ends a recording: keys still down and a press still held get their
  // release lines, so a playback leaves nothing held. `interrupted`: Ctrl+C
  // ended it, and the key lines of that Ctrl+C at the end are taken out.
  void Finish(bool interrupted);
  // One sample. Returns false when it saw the stop key (it still wrote what
  // it found), true otherwise.
  bool Tick();
  // `count` ticks that found nothing new (the stop key up, the pointer where
  // it was, no new press), run at once: each adds one tick to PauseTime.
  void StillTicks(int64_t count);

  static constexpr int32_t kDragDistance = 4;

  const RecorderState& State() const { return state_; }

 private:
  // The stop key's presses when the recording began.
  uint32_t stop_presses_ = 0;
  // Appends a pause line for the time waited since the last written line.
  void WritePauseLine();
  // Reports the lines written since `first`.
  void ReportLines(int first);
  // Follows the last press while drags are recorded; true when it wrote a
  // pause line.
  bool FollowPress(const CursorPoint& point);
  // Writes the input events that came since the last tick, in order; true
  // when it wrote a line.
  bool WriteEvents(const CursorPoint& point);
  // Whose window an event line goes to.
  enum class Target { None, Pointer, Focus };
  // A WINDOW line for `target` when it is another window, a pause line for
  // the time since the last line, then `line`.
  // A press's line is led by its look, when one was taken there.
  void WriteEventLine(const std::string& line, Target target = Target::None,
                      const CursorPoint& point = {}, bool press = false);
  // Writes the motion taken since the last tick; true when it wrote a line.
  bool WriteMotion();
  // Writes the presses and releases of button `button` (a row of
  // kMouseButtons) where the pointer is, from its key-state value; true
  // when it wrote a line.
  bool WriteButtonHere(int button, int16_t value);
  // Writes a BUTTON line for `button`, noting what it leaves held.
  void WriteButtonLine(int button, const char* word);
  // Takes the look at `point`, where the pointer rests with no button held.
  void TakeLook(const CursorPoint& point);
  bool IsStopKey(const std::string& name) const;
  // The WINDOW line for the window at `point`, or the focused one, when it
  // is not the one last written; WINDOW:NONE for a place in no window after
  // one.
  void WriteWindowLine(bool focused, const CursorPoint& point);

  // The last press written while drags are recorded.
  struct Press {
    bool active = false;
    int button = 0;  // a row of kMouseButtons
    CursorPoint point;
    int line = 0;  // of its click line
    bool dragging = false;
  };

  EventList& list_;
  DesktopInput& input_;
  DesktopSensing& sensing_;
  RecordingReport& report_;
  RecordOptions options_;
  RecorderState state_;
  Press press_;
  // Which buttons are held: sampled, or from the events for side buttons.
  bool held_[kMouseButtonCount] = {};
  InputEvents* events_ = nullptr;  // while a recording takes events
  std::vector<InputEvent> pending_;
  HeldKeys keys_down_;
  DesktopScreen* screen_ = nullptr;  // while a recording takes looks
  // The look taken where the pointer rests, until it moves or a press or a
  // key uses it up.
  struct RestingLook {
    bool taken = false;
    CursorPoint point;
    int32_t x = 0, y = 0;  // its top left corner
    RgbImage pixels;
  } look_;
  InputMotion* motion_ = nullptr;  // while a recording takes distances
  // The fractions of the motion not yet written, carried to the next tick.
  double carry_x_ = 0;
  double carry_y_ = 0;
  bool places_told_ = false;
  // Which buttons a recording of distances has written as held.
  bool down_here_[kMouseButtonCount] = {};
  DesktopWindows* windows_ = nullptr;         // while a recording notes windows
  std::optional<DesktopWindow> last_window_;  // of the last WINDOW line
};

}  // namespace tavilo
