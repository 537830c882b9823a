/*
 * Plays one line of a recording on the desktop by passing each of its steps, in order, to a
 * visitor that turns it into input calls. Steps in a skipped group are dropped before they reach
 * the visitor, and absolute places are moved by the shift on the way. A failing step throws, with
 * the effects of the steps before it already on the desktop.
 */
#include "player/play_event_line.h"

#include <algorithm>
#include <climits>

#include "base/tavilo_error.h"
#include "input/key_names.h"

namespace tavilo {
// Adds in 64 bits and clamps, so a place near the limit stops at INT32_MAX or INT32_MIN instead of
// overflowing.
int32_t Shifted(int32_t place, int32_t shift) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{place} + shift, INT32_MIN, INT32_MAX));
}

// A step is dropped whole: skipping a button step also skips the pointer move it would make first.
bool Skipped(const LineStep& step, StepSkips skips) {
  switch (GroupOf(step.action)) {
    case StepGroup::Always:
      return false;
    case StepGroup::Moves:
      return skips.moves;
    case StepGroup::Clicks:
      return skips.clicks;
    case StepGroup::Keys:
      return skips.keys;
    case StepGroup::Windows:
      return skips.windows;
    case StepGroup::Looks:
      return skips.looks;
  }
  return false;
}

namespace {

// Each step on the desktop, its place moved by the shift.
class StepPlayer final : public StepVisitor {
 public:
  StepPlayer(DesktopInput& input, PlaceShift shift) : input_(input), shift_(shift) {}

  void Wait(const WaitStep& step) override {
    // A negative wait is ignored. When the input is a HeldInputs, its Sleep varies the time by the
    // jitter.
    if (step.milliseconds >= 0) input_.Sleep(static_cast<uint32_t>(step.milliseconds));
  }
  void Move(const MoveStep& step) override { MoveTo(step.x, step.y); }
  void Button(const ButtonStep& step) override {
    if (!step.here) MoveTo(step.x, step.y);
    // A press sends only the down and a release only the up; any other action sends both, down
    // first.
    if (step.action != StepAction::Release) input_.InjectButton(step.button, true);
    if (step.action != StepAction::Press) input_.InjectButton(step.button, false);
  }
  void Key(const KeyStep& step) override {
    if (!input_.KeyEvent(step.name, step.down))
      throw TaviloError(NotAKeyMessage(step.name), ErrorKind::Line);
  }
  void Wheel(const WheelStep& step) override {
    if (!step.here) MoveTo(step.x, step.y);
    // With zero notches the pointer still moves to the step's place.
    if (step.notches != 0) input_.Wheel(step.horizontal, step.notches);
  }
  // The player has found the window, or the look, before the line plays.
  void Window(const WindowStep&) override {}
  void Look(const LookStep&) override {}
  // A distance is the hand's own: no window or look moves it.
  void Motion(const MotionStep& step) override {
    if (!input_.MoveBy(step.dx, step.dy)) {
      throw TaviloError(
          "this desktop cannot move the pointer by a distance, so MOTION lines cannot play "
          "here (X11, Windows, wlroots, GNOME and KDE can)",
          ErrorKind::Line);
    }
  }

 private:
  void MoveTo(int32_t x, int32_t y) {
    input_.SetCursorPos(Shifted(x, shift_.dx), Shifted(y, shift_.dy));
  }

  DesktopInput& input_;
  PlaceShift shift_;
};

}  // namespace

void PlayEventLine(DesktopInput& input, const EventList& list, int index, StepSkips skips,
                   PlaceShift shift) {
  PlayEventLine(input, list.Line(index), skips, shift);
}

void PlayEventLine(DesktopInput& input, const ReadLine& line, StepSkips skips, PlaceShift shift) {
  StepPlayer player(input, shift);
  for (const LineStep& step : line.steps) {
    if (!Skipped(step, skips)) VisitStep(line, step, player);
  }
}

// Adds up the line's waits as recorded, before any jitter: waits of 200 and 300 give 500, while
// failed and negative ones add nothing.
uint32_t WaitOf(LineSteps steps) {
  uint32_t wait = 0;
  for (const LineStep& step : steps) {
    if (step.action == StepAction::Wait && !step.failed && step.value > 0) {
      wait += static_cast<uint32_t>(step.value);
    }
  }
  return wait;
}

}  // namespace tavilo
