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

std::string ErrorReportText(const std::string& message) {
  std::string text = message;
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += ".";
  // A message box lays out its whole text before it shows: a number of a
  // million digits in a hand-edited file kept the window busy for many
  // seconds. Such a text is cut, at a character's start, and marked.
  if (text.size() > kMaxErrorReportSize) {
    size_t cut = kMaxErrorReportSize;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    text += "\xE2\x80\xA6";  // "…"
  }
  return text;
}

std::string ApplicationTitle(const std::string& executable_path) {
  const size_t slash = executable_path.find_last_of("/\\");
  std::string name =
      slash == std::string::npos ? executable_path : executable_path.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  }
  return name;
}

}  // namespace tavilo
