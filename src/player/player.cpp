#include "player/player.h"

#include "player/play_event_line.h"
#include "script/event_lines.h"

namespace tavilo {
namespace {

constexpr uint32_t kEmptyCycleGapSlice = 50;

// Only a line that holds "DOWN" or "UP", in any case, can be a press or a
// release line; the others need not be searched for six more keywords.
bool MayPressOrRelease(std::string_view line) {
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const char a = static_cast<char>(line[i] & ~0x20);
    const char b = static_cast<char>(line[i + 1] & ~0x20);
    if (a == 'U' && b == 'P') return true;
    if (a == 'D' && b == 'O' && i + 3 < line.size() &&
        static_cast<char>(line[i + 2] & ~0x20) == 'W' &&
        static_cast<char>(line[i + 3] & ~0x20) == 'N') {
      return true;
    }
  }
  return false;
}

}  // namespace

void Player::ButtonTracker::mouse_event(uint32_t flags) {
  input_.mouse_event(flags);
  for (const MouseButton& button : kMouseButtons) {
    if (flags == button.down) down_ |= button.down;
    if (flags == button.up) down_ &= ~button.down;
  }
}

void Player::ButtonTracker::ReleaseAll() {
  for (const MouseButton& button : kMouseButtons) {
    if ((down_ & button.down) != 0) mouse_event(button.up);
  }
}

void Player::Button2Click() {
  struct ReleaseOnExit {
    ButtonTracker& buttons;
    ~ReleaseOnExit() { buttons.ReleaseAll(); }
  } release{buttons_};
  // Passes follow each other in a loop, so a long cycling run keeps a flat
  // stack.
  while (RunPass() == PassEnd::AnotherPass) {
  }
}

Player::PassEnd Player::RunPass() {
  host_.ShowInTray("Playing...", "Press [F6] to stop playback.");
  stop_requested_ = false;
  host_.ClearLog(LogView::Memo2);
  host_.SetTimer1Enabled(false);
  if (!event_list_) return PassEnd::Finished;

  const int count = event_list_->Count();
  for (int i = 0; i < count; ++i) {
    host_.ProcessMessages();
    if (!event_list_) return PassEnd::Finished;  // the window was closed
    if (IsHeld(input_.GetKeyState(VK_F6))) {
      StopOnF6();
      break;
    }
    // The line is fetched anew each time: a command run from the message
    // pump may have changed the list.
    host_.AppendToLog(LogView::Memo2, event_list_->Get(i));
    if (const auto wait = PauseLineWait(event_list_->Get(i))) input_.Sleep(*wait);
    if (!host_.IsChecked(OptionBox::chkSkipMoves)) {
      PlayEventLine(buttons_, kMoveKeyword, event_list_->Get(i));
    }
    if (!host_.IsChecked(OptionBox::chkSkipClicks)) {
      PlayEventLine(buttons_, kLeftClickKeyword, event_list_->Get(i));
    }
    if (!host_.IsChecked(OptionBox::chkSkipClicks)) {
      PlayEventLine(buttons_, kMiddleClickKeyword, event_list_->Get(i));
    }
    if (!host_.IsChecked(OptionBox::chkSkipClicks)) {
      PlayEventLine(buttons_, kRightClickKeyword, event_list_->Get(i));
    }
    if (MayPressOrRelease(event_list_->Get(i))) {
      for (const char* keyword : kPressAndReleaseKeywords) {
        if (!host_.IsChecked(OptionBox::chkSkipClicks)) {
          PlayEventLine(buttons_, keyword, event_list_->Get(i));
        }
      }
    }
  }

  if (!host_.IsChecked(OptionBox::chkCycle)) {
    host_.RestoreWindow();
    return PassEnd::Finished;
  }
  if (count == 0) return WaitEmptyCycleGap();
  input_.Sleep(kCycleGapMilliseconds);
  return stop_requested_ ? PassEnd::Finished : PassEnd::AnotherPass;
}

void Player::StopOnF6() {
  host_.SetCaption("Stopped");
  host_.RestoreWindow();
  stop_requested_ = true;
}

// A pass over an empty list never reaches the message pump or the F6 check,
// so the gap itself lets messages through and ends the run when F6 is held,
// when "Cycle play" is unchecked or when the window is closed.
Player::PassEnd Player::WaitEmptyCycleGap() {
  for (uint32_t waited = 0; waited < kCycleGapMilliseconds; waited += kEmptyCycleGapSlice) {
    input_.Sleep(kEmptyCycleGapSlice);
    host_.ProcessMessages();
    if (!event_list_) return PassEnd::Finished;
    if (IsHeld(input_.GetKeyState(VK_F6))) {
      StopOnF6();
      return PassEnd::Finished;
    }
    if (!host_.IsChecked(OptionBox::chkCycle)) {
      host_.RestoreWindow();
      return PassEnd::Finished;
    }
  }
  return PassEnd::AnotherPass;
}

}  // namespace tavilo
