#include "player/play_event_line.h"

#include "base/tavilo_error.h"
#include "input/key_names.h"

namespace tavilo {
namespace {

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
  }
  return false;
}

}  // namespace

void PlayEventLine(DesktopInput& input, const EventList& list, int index, StepSkips skips) {
  PlayEventLine(input, list.Get(index), list.Steps(index), list.Messages(), skips);
}

void PlayEventLine(DesktopInput& input, std::string_view line, LineSteps steps,
                   const std::vector<std::string>& messages, StepSkips skips) {
  for (const LineStep& step : steps) {
    if (Skipped(step, skips)) continue;
    if (step.failed) throw TaviloError(messages[static_cast<size_t>(step.value)]);
    switch (step.action) {
      case StepAction::Wait:
        if (step.value >= 0) input.Sleep(static_cast<uint32_t>(step.value));
        break;
      case StepAction::Move:
        input.SetCursorPos(step.x, step.y);
        break;
      case StepAction::Click:
      case StepAction::Press:
      case StepAction::Release:
        input.SetCursorPos(step.x, step.y);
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
        input.SetCursorPos(step.x, step.y);
        if (step.value != 0) input.Wheel(step.action == StepAction::HorizontalWheel, step.value);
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
