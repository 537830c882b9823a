#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavilo {

// What playing a line does, read once from its text when the line enters a
// list: the steps in the order they play. Most lines have one step; a line
// with no keyword has none, and a hand-edited line may hold several (a
// pause and a move, or two keywords), each of which plays.
enum class StepAction : uint8_t {
  Wait,     // value: milliseconds
  Move,     // x, y
  Click,    // button at x, y: press and release
  Press,    // button at x, y: the press only
  Release,  // button at x, y: the release only
  KeyDown,  // the key named by the line's text from x, y characters long
  KeyUp,
  Wheel,  // value notches at x, y (> 0 towards the user)
  HorizontalWheel,
  // The window the next places were made in: its client area's origin at
  // x, y; WindowOf reads the rest from the line (or that there is none).
  Window,
};

// Which playback option leaves a step out.
enum class StepGroup : uint8_t { Always, Moves, Clicks, Keys, Windows };
StepGroup GroupOf(StepAction action);

struct LineStep {
  StepAction action;
  uint8_t button = 0;   // Click, Press, Release: a row of kMouseButtons
  bool failed = false;  // playing it raises the message numbered `value`
  int32_t x = 0;
  int32_t y = 0;
  int32_t value = 0;
};

// The steps of one line, as ReadEventLine read them.
struct LineSteps {
  const LineStep* first;
  const LineStep* last;
  const LineStep* begin() const { return first; }
  const LineStep* end() const { return last; }
  bool empty() const { return first == last; }
};

// One row per keyword: how a line shows it and what it does.
struct LineKind {
  const char* keyword;
  StepAction action;
  uint8_t button;  // Click, Press, Release: a row of kMouseButtons
  // Found only as the text before a line's first colon, in any case, and
  // then the line is that kind and nothing else (KEYDOWN:Pause never
  // waits). The others are found anywhere in a line.
  bool leading;
};
// Every line kind, in the order a line's steps play: the pause first, then
// the move, the clicks, presses and releases found anywhere, then the kinds
// that lead a line.
const std::vector<LineKind>& LineKinds();

// The steps of `line`, appended to `steps`. A step that would fail when
// played (a number that is not valid, too many notches) is marked failed
// and its message appended to `messages`; the steps before it still play.
void ReadEventLine(std::string_view line, std::vector<LineStep>& steps,
                   std::vector<std::string>& messages);

// The key name of a KeyDown or KeyUp step, in the text of its line.
inline std::string_view KeyNameOf(std::string_view line, const LineStep& step) {
  return line.substr(static_cast<size_t>(step.x), static_cast<size_t>(step.y));
}

// A WINDOW line's window as recorded: its client area, class and title; or
// none (WINDOW:NONE), the bare desktop.
struct WindowPlace {
  bool none = false;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::string_view window_class;  // in the text of the line
  std::string_view title;
};
// The window of a line whose step is a Window step, from its text.
WindowPlace WindowOf(std::string_view line);

// Whether a step holds what a person may keep to themselves: a key typed
// (a password) or a window's title (a document's name, a mail's subject).
// Files and pictures that hold one are readable by their owner only.
inline bool IsPersonal(const LineStep& step) {
  const StepGroup group = GroupOf(step.action);
  return group == StepGroup::Keys || group == StepGroup::Windows;
}

// The kind of the line's first step, or null for a line without steps:
// what `info` counts a line as.
const LineKind* KindOf(const LineStep& step);

// Characters with codes 32 and below trimmed from both ends.
std::string_view TrimmedLine(std::string_view line);

}  // namespace tavilo
