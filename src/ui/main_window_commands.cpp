#include "ui/main_window_commands.h"

#include "base/tavilo_error.h"
#include "input/input_activity.h"
#include "script/event_file.h"
#include "script/file_access.h"
#include "ui/missed_look_file.h"

namespace tavilo {

MainWindowCommands::MainWindowCommands(DesktopInput& input, WindowHost& host)
    : input_(input),
      host_(host),
      recorder_(event_list_, input, *this),
      clock_(recorder_, SensingOf(input).Activity()),
      player_(event_list_, input, *this) {}

void MainWindowCommands::WindowOpened() {
  event_list_.Clear();
  list_open_ = true;
}

bool MainWindowCommands::WindowMayClose() {
  list_open_ = false;
  event_list_.Clear();
  player_.RequestStop(PlaybackEnd::ListReleased);
  return true;
}

void MainWindowCommands::WindowClosed() {
  WindowMayClose();
  host_.SetSamplingTimerEnabled(false);
  host_.SetProbeTimerEnabled(false);
  host_.HideTrayIcon();
}

// The window records the mouse with its own tick and no drags.
void MainWindowCommands::StartRecording() {
  if (!list_open_) return;
  RecordOptions options;
  options.tick_milliseconds = host_.SamplingInterval();
  recorder_.SetOptions(options);
  recorder_.Record();
}

void MainWindowCommands::RecordingStarted() {
  host_.ClearLog(LogView::RecordingLog);
  host_.ClearLog(LogView::PlaybackLog);
  host_.SetSamplingTimerEnabled(true);
  const std::string key = RecordingStopKey().name;
  host_.SetCaption("Recording... Press [" + key + "] to stop.");
  host_.ShowInTray("Recording...", "Press [" + key + "] to stop recording.");
}

// The log shows each event's two lines the other way round: a pause line
// above its movement line, a click line above its pause line.
void MainWindowCommands::LinesWritten(const EventList& list, int first) {
  for (int i = list.Count() - 1; i >= first; --i)
    host_.AppendToLog(LogView::RecordingLog, list.Get(i));
}

void MainWindowCommands::RecordingStopped() {
  host_.SetSamplingTimerEnabled(false);
  host_.SetCaption("Stopped");
  host_.RestoreWindow();
}

PlayOptions MainWindowCommands::CheckedOptions() const {
  PlayOptions options;
  options.cycle = host_.IsChecked(OptionBox::CyclePlay);
  options.skip_moves = host_.IsChecked(OptionBox::SkipMoves);
  options.skip_clicks = host_.IsChecked(OptionBox::SkipClicks);
  return options;
}

void MainWindowCommands::StartPlayback() {
  if (!list_open_) return;
  player_.SetOptions(CheckedOptions());
  struct Running {
    WindowHost& host;
    ~Running() { host.PlaybackRunning(false); }
  } running{host_};
  host_.PlaybackRunning(true);
  player_.Play();
}

void MainWindowCommands::PassStarted(int) {
  host_.ShowInTray("Playing...",
                   "Press [" + std::string(PlaybackStopKey().name) + "] to stop playback.");
  host_.ClearLog(LogView::PlaybackLog);
  host_.SetSamplingTimerEnabled(false);
}

void MainWindowCommands::LineTaken(int, std::string_view line) {
  host_.AppendToLog(LogView::PlaybackLog, line);
}

// The check boxes may change while the window handles its messages; each
// line plays with them as they are then.
// A stop from outside ends the run as F6 does.
void MainWindowCommands::BetweenLines() {
  host_.ProcessMessages();
  if (host_.StopAsked()) player_.RequestStop();
  player_.SetOptions(CheckedOptions());
}

// A run stopped by F6 is restored at once, and once more when it ends with
// its pass; a cycling run ends after the gap with the window as it is. A
// failure leaves the window minimised for the error report.
std::string MainWindowCommands::KeepMissedLook(const RgbImage& recorded_then_shown) {
  return KeepMissedLookFile(recorded_then_shown);
}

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

void MainWindowCommands::ClearList() {
  host_.ClearLog(LogView::RecordingLog);
  host_.ClearLog(LogView::PlaybackLog);
  event_list_.Clear();
}

// Only the file commands catch failures; each shows its one fixed text.
void MainWindowCommands::SaveList() {
  if (!list_open_) return;
  try {
    SaveEventFile(kEventFileName, event_list_);
  } catch (const std::exception&) {
    host_.ShowMessage("Can't save file.");
  }
}

void MainWindowCommands::LoadList() {
  if (!list_open_) return;
  try {
    // A pipe of that name would hold the window until something writes to
    // it: what is no plain file is not found.
    if (!IsPlainFile(kEventFileName))
      throw TaviloError(kEventFileName + std::string(" is no file"));
    LoadEventFile(kEventFileName, event_list_);
    // The log shows what was loaded, lines joined by CR LF whatever the file
    // used.
    host_.SetLogLines(LogView::RecordingLog, event_list_);
  } catch (const std::exception&) {
    host_.ShowMessage("File Not Found.");
  }
}

void MainWindowCommands::StartKeyStateProbe() {
  host_.SetProbeTimerEnabled(true);
}

void MainWindowCommands::ProbeKeyState() {
  host_.AppendToLog(
      LogView::RecordingLog,
      std::to_string(int32_t{KeyStateValue(SensingOf(input_).ButtonState(kLeftButton))}));
}

}  // namespace tavilo
