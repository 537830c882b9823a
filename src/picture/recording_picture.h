#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/place_bounds.h"
#include "input/key_names.h"
#include "script/event_list.h"

namespace tavilo {

// The picture of a recording, drawn from its lines' steps: where the
// pointer goes and when, the clicks, drags, wheel notches, typed keys and
// long pauses, so it shows what a playback would do. Keys are checked
// against the platform's names, as a playback would.
class RecordingPicture : private StepVisitor {
 public:
  // The picture as SVG in screen coordinates: its viewBox is 0 0 W H with W
  // x H the screen's size when given (both > 0), else the smallest 16:9 or
  // 4:3 area from 0:0 that holds every place and kSmallestWidth x
  // kSmallestHeight; grown where a mark or its label would reach past it,
  // and taller by a strip for the legend when every corner would hide a
  // mark or typed text. Places left of or above 0:0 (a screen left of the
  // main one) move its origin there. The legend counts what the recording
  // holds and shows a key of the marks it uses, each drawn as in the
  // picture.
  std::string Svg(const std::string& title, int32_t screen_width, int32_t screen_height) const;

  // Draws a recording from its lines' steps, clicks and drags as the lines
  // say (a press and its release are a drag wherever they land), a button
  // still down at the end released where the pointer is, as a playback
  // does. Throws TaviloError at the first step a playback would fail at,
  // with `line` (from 1) its line.
  void Draw(const EventList& list, int& line);
  // The same a line at a time, for a file read as a stream: each line as
  // read, then Finish.
  void DrawLine(const ReadLine& line);
  void Finish();
  // Beyond this many places the path is thinned (see SetCursorPos).
  static constexpr size_t kMostPathPoints = size_t{1} << 20;

  // A long pause: at least this long, it is drawn as a ring.
  static constexpr uint32_t kLongPauseMilliseconds = 1000;
  // Without a screen's size, the picture is at least this large.
  static constexpr int32_t kSmallestWidth = 320;
  static constexpr int32_t kSmallestHeight = 180;

 private:
  struct Point {
    int32_t x;
    int32_t y;
  };
  struct PathPoint {
    Point at;
    uint64_t time;
  };
  struct Mark {
    Point at;
    int button;  // an id of base/mouse_buttons.h
  };
  struct Drag {
    Point from;
    Point to;
    int button;
  };
  struct WheelMark {
    Point at;
    bool horizontal;
    int32_t notches;
  };
  struct Label {
    Point at;
    std::string text;
  };
  struct Ring {
    Point at;
    uint64_t milliseconds;
  };
  // A window's client area as a WINDOW line recorded it.
  struct WindowMark {
    Point at;
    int32_t width;
    int32_t height;
    std::string window_class;
    std::string title;
  };

  // The picture's size, and the unit that sizes its marks.
  struct Frame {
    int64_t left;  // 0, or the leftmost place when it is left of 0
    int64_t top;
    int64_t width;
    int64_t height;
    double u;
  };
  Frame FrameFor(int32_t screen_width, int32_t screen_height) const;
  // Typed text where it goes: its baseline's start and its box, placed
  // beside its place where it covers no other label, click or wheel mark.
  struct PlacedLabel {
    double x, y;
    double left, top, right, bottom;
  };
  std::vector<PlacedLabel> PlaceLabels(const Frame& frame) const;
  // Grows the frame to hold every mark and label; `keep_shape`: as a
  // picture of its own size, to 16:9 or 4:3.
  void HoldEveryMark(Frame& frame, const std::vector<PlacedLabel>& labels, bool keep_shape) const;
  double RingRadius(const Ring& ring, const Frame& frame) const;
  // Whether a wheel mark is within `room` of `at` either way.
  bool WheelNear(Point at, double room) const;
  void DrawWindows(std::string& svg, const Frame& frame) const;
  void DrawPath(std::string& svg, const Frame& frame) const;
  void DrawRings(std::string& svg, const Frame& frame) const;
  void DrawDrags(std::string& svg, const Frame& frame) const;
  void DrawWheels(std::string& svg, const Frame& frame) const;
  void DrawClicks(std::string& svg, const Frame& frame) const;
  void DrawLooks(std::string& svg, const Frame& frame) const;
  void DrawLabels(std::string& svg, const Frame& frame,
                  const std::vector<PlacedLabel>& labels) const;
  // The path's first place and its last.
  void DrawEnds(std::string& svg, const Frame& frame) const;
  size_t LegendCover(const Frame& frame, double left, double top, double box_w, double box_h) const;
  // Where no corner is free, `extra_height` is the strip it adds below.
  void DrawLegend(std::string& svg, const Frame& frame, const std::string& title,
                  int64_t& extra_height) const;
  static constexpr double kClickRadius = 6;  // in units

  // Each step as a playback would take it.
  void Wait(const WaitStep& step) override;
  void Move(const MoveStep& step) override;
  void Button(const ButtonStep& step) override;
  void Key(const KeyStep& step) override;
  void Wheel(const WheelStep& step) override;
  void Window(const WindowStep& step) override;
  void Look(const LookStep& step) override;

  void SetCursorPos(int32_t x, int32_t y);
  void Sleep(uint64_t milliseconds);
  // False for a name that is no key.
  bool KeyEvent(std::string_view name, bool down);
  void Turn(bool horizontal, int32_t notches);
  void Extend(Point at);
  // A press still down ends where the pointer is: a drag.
  void EndDrag(int button);
  // Appends a key's text to the label at the pointer, or starts one there.
  void Type(const std::string& text);

  Point pointer_{0, 0};
  PlaceBounds bounds_;
  uint64_t time_ = 0;
  std::vector<PathPoint> path_;
  std::vector<Mark> clicks_;
  std::vector<Drag> drags_;
  std::vector<WheelMark> wheels_;
  size_t places_ = 0;        // the pointer's places, thinned or not
  size_t wheel_places_ = 0;  // places_ at the last wheel mark
  size_t path_stride_ = 1;   // every how many places one is kept
  size_t since_kept_ = 0;    // places since the last one kept
  std::vector<Label> labels_;
  std::vector<Ring> rings_;
  std::vector<WindowMark> windows_;
  // Each look: its place on the screen and its picture as a PNG data URI.
  struct LookMark {
    Point at;
    int32_t width;
    int32_t height;
    std::string uri;
  };
  std::vector<LookMark> looks_;
  // Each button by row: whether it is down, and where it went down.
  struct Down {
    bool down = false;
    Point at{0, 0};
  };
  std::vector<Down> buttons_down_;
  HeldKeys keys_down_;
  bool label_open_ = false;  // the last label still takes keys
  int key_lines_ = 0;
};

}  // namespace tavilo
