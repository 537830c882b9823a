#pragma once

#include <cstdint>
#include <string>

#include "picture/picture_model.h"
#include "script/event_list.h"

namespace tavilo {

// The picture of a recording, drawn from its lines' steps: where the
// pointer goes and when, the clicks, drags, wheel notches, typed keys and
// long pauses, so it shows what a playback would do (picture_model.h), laid
// out (picture_layout.h) and written as SVG.
class RecordingPicture {
 public:
  // The picture as SVG in screen coordinates: its viewBox is 0 0 W H with W
  // x H the screen's size when given (both > 0), else the smallest 16:9 or
  // 4:3 area from 0:0 that holds every place and the smallest picture's
  // size; grown where a mark or its label would reach past it, and taller
  // by a strip for the legend when every corner would hide a mark or typed
  // text. Places left of or above 0:0 (a screen left of the main one) move
  // its origin there. The legend counts what the recording holds and shows
  // a key of the marks it uses, each drawn as in the picture.
  std::string Svg(const std::string& title, int32_t screen_width, int32_t screen_height) const;

  // Draws a recording from its lines' steps (MarkCollector). Throws
  // TaviloError at the first step a playback would fail at, with `line`
  // (from 1) its line.
  void Draw(const EventList& list, int& line);
  // The same a line at a time, for a file read as a stream: each line as
  // read, then Finish.
  void DrawLine(const ReadLine& line) { collector_.DrawLine(line); }
  // Before the lines: a path that starts with distances (MOTION lines)
  // starts at X:Y, the screen's middle when its size is known.
  void StartDistancesAt(int32_t x, int32_t y) { collector_.StartDistancesAt({x, y}); }
  void Finish() { collector_.Finish(); }

 private:
  MarkCollector collector_;
};

}  // namespace tavilo
