#include "ui/main_window_commands.h"

#include "base/tavilo_error.h"
#include "input/input_activity.h"
#include "script/event_file.h"
#include "script/file_access.h"

namespace tavilo {

MainWindowCommands::MainWindowCommands(DesktopInput& input, WindowHost& host)
    : input_(input),
      host_(host),
      recorder_(event_list_, input, *this),
      clock_(recorder_, input.Activity()),
      player_(event_list_, input, *this) {}

void MainWindowCommands::FormCreate() {
  event_list_.Clear();
  list_open_ = true;
}

bool MainWindowCommands::FormCloseQuery() {
  list_open_ = false;
  event_list_.Clear();
  player_.RequestStop(PlaybackEnd::ListReleased);
  return true;
}

void MainWindowCommands::FormClose() {
  FormCloseQuery();
  host_.SetTimer1Enabled(false);
  host_.SetTimer3Enabled(false);
  host_.HideTrayIcon();
}

// The window records the mouse with its own tick and no drags.
void MainWindowCommands::Button1Click() {
  if (!list_open_) return;
  RecordOptions options;
  options.tick_milliseconds = host_.Timer1Interval();
  recorder_.SetOptions(options);
  recorder_.Record();
}

void MainWindowCommands::RecordingStarted() {
  host_.ClearLog(LogView::Memo1);
  host_.ClearLog(LogView::Memo2);
  host_.SetTimer1Enabled(true);
  const std::string key = RecordingStopKey().name;
  host_.SetCaption("Recording... Press [" + key + "] to stop.");
  host_.ShowInTray("Recording...", "Press [" + key + "] to stop recording.");
}

// The log shows each event's two lines the other way round: a pause line
// above its movement line, a click line above its pause line.
void MainWindowCommands::LinesWritten(const EventList& list, int first) {
  for (int i = list.Count() - 1; i >= first; --i) host_.AppendToLog(LogView::Memo1, list.Get(i));
}

void MainWindowCommands::RecordingStopped() {
  host_.SetTimer1Enabled(false);
  host_.SetCaption("Stopped");
  host_.RestoreWindow();
}

PlayOptions MainWindowCommands::CheckedOptions() const {
  PlayOptions options;
  options.cycle = host_.IsChecked(OptionBox::chkCycle);
  options.skip_moves = host_.IsChecked(OptionBox::chkSkipMoves);
  options.skip_clicks = host_.IsChecked(OptionBox::chkSkipClicks);
  return options;
}

void MainWindowCommands::Button2Click() {
  if (!list_open_) return;
  player_.SetOptions(CheckedOptions());
  player_.Play();
}

void MainWindowCommands::PassStarted(int) {
  host_.ShowInTray("Playing...",
                   "Press [" + std::string(PlaybackStopKey().name) + "] to stop playback.");
  host_.ClearLog(LogView::Memo2);
  host_.SetTimer1Enabled(false);
}

void MainWindowCommands::LineTaken(int, std::string_view line) {
  host_.AppendToLog(LogView::Memo2, line);
}

// The check boxes may change while the window handles its messages; each
// line plays with them as they are then.
void MainWindowCommands::BetweenLines() {
  host_.ProcessMessages();
  player_.SetOptions(CheckedOptions());
}

// A run stopped by F6 is restored at once, and once more when it ends with
// its pass; a cycling run ends after the gap with the window as it is. A
// failure leaves the window minimised for the error report.
void MainWindowCommands::PlaybackStopped(PlaybackEnd why, int, std::string_view) {
  switch (why) {
    case PlaybackEnd::StopKey:
    case PlaybackEnd::StopRequest:
      host_.SetCaption("Stopped");
      host_.RestoreWindow();
      if (!player_.Options().cycle) host_.RestoreWindow();
      break;
    case PlaybackEnd::ListEnd:
      host_.RestoreWindow();
      break;
    case PlaybackEnd::ListReleased:
    case PlaybackEnd::Failed:
      break;
  }
}

void MainWindowCommands::btnClearClick() {
  host_.ClearLog(LogView::Memo1);
  host_.ClearLog(LogView::Memo2);
  event_list_.Clear();
}

// Only the file commands catch failures; each shows its one fixed text.
void MainWindowCommands::btnSaveClick() {
  if (!list_open_) return;
  try {
    SaveEventFile(kEventFileName, event_list_);
  } catch (const std::exception&) {
    host_.ShowMessage("Can't save file.");
  }
}

void MainWindowCommands::btnLoadClick() {
  if (!list_open_) return;
  try {
    // A pipe of that name would hold the window until something writes to
    // it: what is no plain file is not found.
    if (!IsPlainFile(kEventFileName))
      throw TaviloError(kEventFileName + std::string(" is no file"));
    LoadEventFile(kEventFileName, event_list_);
    // The log shows what was loaded, lines joined by CR LF whatever the file
    // used.
    host_.SetLogLines(LogView::Memo1, event_list_);
  } catch (const std::exception&) {
    host_.ShowMessage("File Not Found.");
  }
}

void MainWindowCommands::btnTestClick() {
  host_.SetTimer3Enabled(true);
}

void MainWindowCommands::Timer3Timer() {
  host_.AppendToLog(LogView::Memo1,
                    std::to_string(int32_t{KeyStateValue(input_.ButtonState(kLeftButton))}));
}

}  // namespace tavilo
