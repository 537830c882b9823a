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
  Wait,
  Move,
  Click,  // a button pressed and released
  Press,  // the press only (a drag's start)
  Release,
  KeyDown,
  KeyUp,
  Wheel,
  HorizontalWheel,
  Window,  // the window the next places were made in
  Look,    // what the screen showed around the next press
  Motion,  // the pointer moved by a distance, not to a place
};

// Which playback option leaves a step out.
enum class StepGroup : uint8_t { Always, Moves, Clicks, Keys, Windows, Looks };
StepGroup GroupOf(StepAction action);
// Whether a step lands in the window under the pointer or with the focus,
// and so must not land in another: presses, wheels, keys down and looks
// (looked for in the window where it is now); not moves, not releases.
bool PressesIntoAWindow(StepAction action);

// The typed steps, as a StepVisitor is given them. Text is a view into the
// line's own text.
struct WaitStep {
  int32_t milliseconds;  // -1: a hand-edited wait beyond 32 bits, which waits nothing
};
struct MoveStep {
  int32_t x;
  int32_t y;
};
struct ButtonStep {
  StepAction action;  // Click, Press or Release
  int button;         // an id of base/mouse_buttons.h
  int32_t x;
  int32_t y;
  bool here = false;  // no place: where the pointer is (x, y are 0)
};
struct KeyStep {
  bool down;
  std::string_view name;  // as the line gives it, case kept
};
struct WheelStep {
  bool horizontal;
  int32_t x;
  int32_t y;
  int32_t notches;    // > 0 towards the user, or to the right
  bool here = false;  // no place: where the pointer is (x, y are 0)
};
// A MOTION line's distance, in the device's units.
struct MotionStep {
  int32_t dx;
  int32_t dy;
};
// A WINDOW line's window as recorded: its client area, class and title; or
// none (WINDOW:NONE), the bare desktop.
struct WindowStep {
  bool none = false;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::string_view window_class;
  std::string_view title;
};
// A LOOK line's picture: its place (the top left corner) and size on the
// screen as recorded, and its data as the line holds it (DecodeLookData
// reads it; a step that did not fail holds data that decodes).
struct LookStep {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::string_view data;
};

// What each kind of step does, for whoever plays, draws or checks a line.
// A new step kind is a method here, so every visitor must say what it does
// with it.
class StepVisitor {
 public:
  virtual ~StepVisitor() = default;
  virtual void Wait(const WaitStep& step) = 0;
  virtual void Move(const MoveStep& step) = 0;
  virtual void Button(const ButtonStep& step) = 0;
  virtual void Key(const KeyStep& step) = 0;
  virtual void Wheel(const WheelStep& step) = 0;
  virtual void Window(const WindowStep& step) = 0;
  virtual void Look(const LookStep& step) = 0;
  virtual void Motion(const MotionStep& step) = 0;
};

// One step as a list keeps it: 16 bytes, for lists of millions of lines.
// Read it through VisitStep (or KeyNameOf, WindowOf); what its fields hold
// depends on its action.
struct LineStep {
  StepAction action;
  uint8_t button = 0;   // Click, Press, Release: an id of base/mouse_buttons.h;
                        // Wheel, HorizontalWheel: kHere when the line has no place
  bool failed = false;  // playing it raises the message `detail` of the details
  int32_t x = 0;        // Move, Click, Press, Release, Wheel: the place;
  int32_t y = 0;        // Motion: the distance
  // Wait: milliseconds; Wheel: notches; Click, Press, Release: kHere when
  // the line has no place; KeyDown, KeyUp, Window, Look and failed steps:
  // the index of its entry in the line's StepDetails.
  int32_t value = 0;
  static constexpr int32_t kHere = 1;
};

// What some steps hold beyond 16 bytes, kept beside the steps: a key's
// name and a window's fields as places in the line's text, and the message
// of each failed step. A list's details only grow while it lives.
struct StepDetails {
  struct TextSpan {
    uint32_t at;  // from the start of the line
    uint32_t size;
  };
  struct WindowFields {
    bool none;
    int32_t width;
    int32_t height;
    TextSpan window_class;
    TextSpan title;
  };
  struct LookFields {
    int32_t width;
    int32_t height;
    TextSpan data;
  };
  std::vector<TextSpan> key_names;
  std::vector<WindowFields> windows;
  std::vector<LookFields> looks;
  std::vector<std::string> messages;
  void clear() {
    key_names.clear();
    windows.clear();
    looks.clear();
    messages.clear();
  }
};

// The steps of one line, as ReadEventLine read them.
struct LineSteps {
  const LineStep* first;
  const LineStep* last;
  const LineStep* begin() const { return first; }
  const LineStep* end() const { return last; }
  bool empty() const { return first == last; }
};

// One line as read: its text, its steps, and the details they refer to.
struct ReadLine {
  std::string_view text;
  LineSteps steps;
  const StepDetails* details;
};

// Gives `step` of `line` to the visitor's method of its kind; a failed step
// throws its message as a TaviloError instead.
void VisitStep(const ReadLine& line, const LineStep& step, StepVisitor& visitor);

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

// The steps of `line`, appended to `steps`, with their details appended to
// `details`. A step that would fail when played (a number that is not
// valid, too many notches) is marked failed with its message; the steps
// before it still play.
void ReadEventLine(std::string_view line, std::vector<LineStep>& steps, StepDetails& details);

// The key name of a KeyDown or KeyUp step.
std::string_view KeyNameOf(const ReadLine& line, const LineStep& step);
// The window of a Window step that did not fail.
WindowStep WindowOf(const ReadLine& line, const LineStep& step);
// The look of a Look step that did not fail.
LookStep LookOf(const ReadLine& line, const LineStep& step);

// Whether a step holds what a person may keep to themselves: a key typed
// (a password), a window's title (a document's name, a mail's subject) or
// what the screen showed. Files and pictures that hold one are readable by
// their owner only.
inline bool IsPersonal(const LineStep& step) {
  const StepGroup group = GroupOf(step.action);
  return group == StepGroup::Keys || group == StepGroup::Windows || group == StepGroup::Looks;
}

// The kind of the line's first step, or null for a line without steps:
// what `info` counts a line as.
const LineKind* KindOf(const LineStep& step);

// Characters with codes 32 and below trimmed from both ends.
std::string_view TrimmedLine(std::string_view line);

}  // namespace tavilo
