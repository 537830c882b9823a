#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/place_bounds.h"
#include "input/key_names.h"
#include "script/event_list.h"

namespace tavilo {

// What the picture of a recording shows, in screen coordinates, as a
// playback of its steps would make it: where the pointer goes and when, the
// clicks, drags, wheel notches, typed text, long pauses, windows and looks.
struct PicturePoint {
  int32_t x;
  int32_t y;
};
struct PathPoint {
  PicturePoint at;
  uint64_t time;  // of the playback, when the pointer got there
};
struct ClickMark {
  PicturePoint at;
  int button;  // an id of base/mouse_buttons.h
};
struct DragMark {
  PicturePoint from;
  PicturePoint to;
  int button;
};
struct WheelMark {
  PicturePoint at;
  bool horizontal;
  int32_t notches;  // turns in a row at one place, one way
};
// Text typed at one place, the keys as they type.
struct TypedText {
  PicturePoint at;
  std::string text;
};
// A long pause where the pointer rests.
struct RingMark {
  PicturePoint at;
  uint64_t milliseconds;
};
// A window's client area as a WINDOW line recorded it.
struct WindowMark {
  PicturePoint at;
  int32_t width;
  int32_t height;
  std::string window_class;
  std::string title;
};
// A look: its place on the screen and its picture as a PNG data URI.
struct LookMark {
  PicturePoint at;
  int32_t width;
  int32_t height;
  std::string uri;
};

struct RecordingMarks {
  std::vector<PathPoint> path;  // thinned beyond kMostPathPoints
  std::vector<ClickMark> clicks;
  std::vector<DragMark> drags;
  std::vector<WheelMark> wheels;
  std::vector<TypedText> typed;
  std::vector<RingMark> rings;
  std::vector<WindowMark> windows;
  std::vector<LookMark> looks;
  PlaceBounds bounds;  // of every place and window
  uint64_t time = 0;   // the playback's
  size_t places = 0;   // the pointer's places, thinned or not
  int key_lines = 0;
  size_t motions = 0;  // MOTION lines: their path is drawn from where it starts
  // The recording's path starts with distances, drawn from the start given
  // (StartDistancesAt) rather than from a place.
  bool distances_first = false;
};

// Collects the marks of a recording from its lines' steps: clicks and drags
// as the lines say (a press and its release are a drag wherever they land),
// a button still down at the end released where the pointer is, as a
// playback does. Keys are checked against the platform's names, as a
// playback would.
class MarkCollector : private StepVisitor {
 public:
  // Beyond this many places the path is thinned (see SetCursorPos).
  static constexpr size_t kMostPathPoints = size_t{1} << 20;
  // A long pause: at least this long, it is drawn as a ring.
  static constexpr uint32_t kLongPauseMilliseconds = 1000;

  // A line's steps; throws TaviloError at the first a playback would fail
  // at.
  void DrawLine(const ReadLine& line);
  void Finish();
  // Where a path that starts with distances starts (0:0 unless given): the
  // middle of the screen, so it has room every way.
  void StartDistancesAt(PicturePoint at) { distance_start_ = at; }
  const RecordingMarks& Marks() const { return marks_; }

 private:
  // Each step as a playback would take it.
  void Wait(const WaitStep& step) override;
  void Move(const MoveStep& step) override;
  void Button(const ButtonStep& step) override;
  void Key(const KeyStep& step) override;
  void Wheel(const WheelStep& step) override;
  void Window(const WindowStep& step) override;
  void Look(const LookStep& step) override;
  void Motion(const MotionStep& step) override;

  void SetCursorPos(int32_t x, int32_t y);
  void Sleep(uint64_t milliseconds);
  // False for a name that is no key.
  bool KeyEvent(std::string_view name, bool down);
  void Turn(bool horizontal, int32_t notches);
  void Extend(PicturePoint at);
  // A press still down ends where the pointer is: a drag.
  void EndDrag(int button);
  // Appends a key's text to the typed text at the pointer, or starts one
  // there.
  void Type(const std::string& text);

  RecordingMarks marks_;
  PicturePoint pointer_{0, 0};
  PicturePoint distance_start_{0, 0};
  size_t wheel_places_ = 0;  // places at the last wheel mark
  size_t path_stride_ = 1;   // every how many places one is kept
  size_t since_kept_ = 0;    // places since the last one kept
  // Each button by row: whether it is down, and where it went down.
  struct Down {
    bool down = false;
    PicturePoint at{0, 0};
  };
  std::vector<Down> buttons_down_;
  HeldKeys keys_down_;
  bool label_open_ = false;  // the last typed text still takes keys
};

}  // namespace tavilo
