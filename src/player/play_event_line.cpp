#include "player/play_event_line.h"

#include <algorithm>
#include <climits>

#include "base/tavilo_error.h"
#include "input/key_names.h"

namespace tavilo {
namespace {

// A place moved by `shift`, kept within 32 bits.
int32_t Shifted(int32_t place, int32_t shift) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{place} + shift, INT32_MIN, INT32_MAX));
}

}  // namespace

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
  }
  return false;
}

void PlayEventLine(DesktopInput& input, const EventList& list, int index, StepSkips skips,
                   PlaceShift shift) {
  PlayEventLine(input, list.Get(index), list.Steps(index), list.Messages(), skips, shift);
}

void PlayEventLine(DesktopInput& input, std::string_view line, LineSteps steps,
                   const std::vector<std::string>& messages, StepSkips skips, PlaceShift shift) {
  for (const LineStep& step : steps) {
    if (Skipped(step, skips)) continue;
    if (step.failed) throw TaviloError(messages[static_cast<size_t>(step.value)]);
    const int32_t x = Shifted(step.x, shift.dx);
    const int32_t y = Shifted(step.y, shift.dy);
    switch (step.action) {
      case StepAction::Wait:
        if (step.value >= 0) input.Sleep(static_cast<uint32_t>(step.value));
        break;
      case StepAction::Move:
        input.SetCursorPos(x, y);
        break;
      case StepAction::Click:
      case StepAction::Press:
      case StepAction::Release:
        input.SetCursorPos(x, y);
        if (step.action != StepAction::Release) input.InjectButton(step.button, true);
        if (step.action != StepAction::Press) input.InjectButton(step.button, false);
        break;
      case StepAction::KeyDown:
      case StepAction::KeyUp: {
        const std::string_view name = KeyNameOf(line, step);
        if (!input.KeyEvent(name, step.action == StepAction::KeyDown)) {
          throw TaviloError(NotAKeyMessage(name));
        }
        break;
      }
      case StepAction::Wheel:
      case StepAction::HorizontalWheel:
        input.SetCursorPos(x, y);
        if (step.value != 0) input.Wheel(step.action == StepAction::HorizontalWheel, step.value);
        break;
      case StepAction::Window:
        break;
    }
  }
}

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
