#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/place_bounds.h"
#include "input/desktop_input.h"
#include "input/key_names.h"
#include "player/play_event_line.h"
#include "player/playback_report.h"
#include "script/event_list.h"
#include "script/text_encoding.h"

namespace tavilo {

// What the commands say of a file's lines: the one that stopped a run, those
// of no kind, and the checks and readings that find them.

// The line that stopped a playback, as the player reports it, told as
// "FILE:LINE: MESSAGE"; with the line's `text`, a number not read says what
// the line should look like (LineProblemText).
class LineFailure {
 public:
  void Note(PlaybackEnd why, uint64_t line, std::string_view message, std::string_view text = {});
  std::string Text(const std::string& file) const;

 private:
  uint64_t line_ = 0;  // a stream's may pass 2^31
  std::string message_;
  std::string text_;
};

// The lines that play as nothing (no keyword in them; blank ones aside),
// counted, the first ten kept with what each lacks ("'LCLIK' is no line
// kind (did you mean LCLICK?)").
class LinesOfNoKind {
 public:
  static constexpr size_t kKept = 10;
  void Note(const ReadLine& line, uint64_t number);
  // Said once by play: "3 lines play as nothing (first at FILE:LINE: ...)".
  void Say(const std::string& file) const;
  // Listed by info: "line 2 plays as nothing: ...", the first kKept.
  std::vector<std::string> Listed() const;

 private:
  uint64_t count_ = 0;
  std::vector<std::pair<uint64_t, std::string>> first_;  // its number, what it lacks
};

// Reads FILE as a stream, a line at a time, in bounded memory: each line,
// read into its steps, goes to `each`. A TaviloError from `each` is told as
// "FILE:LINE: MESSAGE", one of the reading as "FILE: reason"; false then.
// `encoding` gets the file's.
using EachLine = std::function<void(const ReadLine& line)>;
bool ReadLinesOf(const std::string& file, const EachLine& each, TextEncoding& encoding,
                 uint64_t& lines);

// A desktop that plays nothing: it adds up the waits and notes the places
// the pointer would go, so a file is checked as the player would play it
// (info, bind).
class DryDesktop : public DesktopInput {
 public:
  void SetCursorPos(int32_t x, int32_t y) override { places.Note(x, y); }
  // Whether the desktop played on can is known only there.
  bool MoveBy(int32_t dx, int32_t dy) override {
    ++motions;
    motion_x += dx;
    motion_y += dy;
    return true;
  }
  void InjectButton(int, bool) override {}
  void Sleep(uint64_t milliseconds) override { waited += milliseconds; }
  // A key is checked against the platform's names, as a playback would.
  bool KeyEvent(std::string_view name, bool) override { return IsKeyName(name); }
  void Wheel(bool, int32_t) override {}

  uint64_t waited = 0;
  PlaceBounds places;
  uint64_t motions = 0;  // MOTION steps, and their sum
  int64_t motion_x = 0;
  int64_t motion_y = 0;
};

// Plays `list` to a DryDesktop less what `skips` leaves out: false, having
// said "FILE:LINE: ...", at the first line that would stop such a playback.
bool CheckLines(const std::string& file, const EventList& list, StepSkips skips = {});

// Whether the list presses `key` itself.
bool TypesKey(const EventList& list, const KeyName& key);

}  // namespace tavilo
