#include "ui/cli/command_line_host.h"

namespace tavilo {

void CommandLineHost::AppendToLog(LogView view, std::string_view) {
  if (view != LogView::Memo2) return;
  ++lines_taken_;
  if (on_progress) on_progress();
}

// The player empties the playback log as each pass begins.
void CommandLineHost::ClearLog(LogView view) {
  if (view != LogView::Memo2) return;
  lines_taken_ = 0;
  ++passes_;
}

// "Stopped" is what both F6 and F9 leave in the caption.
void CommandLineHost::SetCaption(const std::string& caption) {
  if (caption == "Stopped") stopped_ = true;
}

bool CommandLineHost::IsChecked(OptionBox box) const {
  switch (box) {
    case OptionBox::chkCycle:
      return cycle;
    case OptionBox::chkSkipMoves:
      return skip_moves;
    case OptionBox::chkSkipClicks:
      return skip_clicks;
  }
  return false;
}

void CommandLineHost::ProcessMessages() {
  if (on_progress) on_progress();
}

}  // namespace tavilo
