#include "ui/main_window_commands.h"

#include "script/event_file.h"

namespace tavilo {

void MainWindowCommands::FormCreate() {
  event_list_ = std::make_unique<EventList>();
}

bool MainWindowCommands::FormCloseQuery() {
  event_list_.reset();
  return true;
}

void MainWindowCommands::FormClose() {
  FormCloseQuery();
  host_.SetTimer1Enabled(false);
  host_.SetTimer3Enabled(false);
  host_.HideTrayIcon();
}

void MainWindowCommands::btnClearClick() {
  host_.ClearLog(LogView::Memo1);
  host_.ClearLog(LogView::Memo2);
  if (event_list_) event_list_->Clear();
}

// Only the file commands catch failures; each shows its one fixed text.
void MainWindowCommands::btnSaveClick() {
  if (!event_list_) return;
  try {
    SaveEventFile(kEventFileName, *event_list_);
  } catch (const std::exception&) {
    host_.ShowMessage("Can't save file.");
  }
}

void MainWindowCommands::btnLoadClick() {
  if (!event_list_) return;
  try {
    LoadEventFile(kEventFileName, *event_list_);
    // The log shows what was loaded, lines joined by CR LF whatever the file
    // used.
    host_.SetLogLines(LogView::Memo1, *event_list_);
  } catch (const std::exception&) {
    host_.ShowMessage("File Not Found.");
  }
}

void MainWindowCommands::btnTestClick() {
  host_.SetTimer3Enabled(true);
}

void MainWindowCommands::Timer3Timer() {
  host_.AppendToLog(LogView::Memo1, std::to_string(int32_t{input_.GetKeyState(VK_LBUTTON)}));
}

}  // namespace tavilo
