#pragma once

#include <memory>
#include <string>

#include "host/window_host.h"
#include "input/desktop_input.h"
#include "player/player.h"
#include "recorder/recorder.h"
#include "recorder/recording_clock.h"
#include "script/event_list.h"

namespace tavilo {

// Every command of the main window, free of any toolkit. A frontend owns one,
// wires its buttons, timers and tray icon to these handlers and provides the
// WindowHost. The recorder's and the player's reports become the window's
// captions, logs, timers and tray here.
class MainWindowCommands : private RecordingReport, private PlaybackReport {
 public:
  MainWindowCommands(DesktopInput& input, WindowHost& host);

  // Opens the event list, empty.
  void WindowOpened();
  // Releases the event list; closing is always allowed. A playback run in
  // progress is asked to stop and ends before its next line.
  bool WindowMayClose();
  // The window closes: the list is released, both timers stop and the
  // notification-area icon goes.
  void WindowClosed();

  // Record: empties the list and the logs and records until the stop key.
  void StartRecording();
  // One tick of the recording, as the sampling timer runs it.
  void RecordingTick() {
    if (list_open_) recorder_.Tick();
  }
  // Play: plays the list with the options the check boxes show.
  void StartPlayback();
  // Clear: empties the list and both logs.
  void ClearList();
  // Save and Load: the list to and from the event file, each failure said
  // in its one fixed text.
  void SaveList();
  void LoadList();
  // Test: starts the probe timer, whose every tick notes the left button's
  // key-state value in the recording log.
  void StartKeyStateProbe();
  void ProbeKeyState();
  void TrayIconClicked() { host_.RestoreWindow(); }

  // The clock that the frontend's sampling timer drives while it is
  // enabled: the frontend starts it when the timer is enabled, stops it
  // when disabled, and calls Advance when the timer fires (and, while it
  // sleeps, on input).
  RecordingClock& SamplingClock() { return clock_; }

  DesktopInput& Input() const { return input_; }
  // Null before WindowOpened and after WindowMayClose.
  EventList* List() { return list_open_ ? &event_list_ : nullptr; }
  const EventList* List() const { return list_open_ ? &event_list_ : nullptr; }
  const Recorder& GetRecorder() const { return recorder_; }
  const Player& GetPlayer() const { return player_; }

 private:
  // RecordingReport
  void RecordingStarted() override;
  void LinesWritten(const EventList& list, int first) override;
  void RecordingStopped() override;
  // PlaybackReport
  void PassStarted(int pass) override;
  void LineTaken(int index, std::string_view line) override;
  void BetweenLines() override;
  void PlaybackStopped(PlaybackEnd why, int line, std::string_view message) override;
  // Named by the failure the error box shows.
  std::string KeepMissedLook(const RgbImage& recorded_then_shown) override;

  // The playback options as the check boxes show them now.
  PlayOptions CheckedOptions() const;

  DesktopInput& input_;
  WindowHost& host_;
  // The list lives as long as the window's commands, so a run that the
  // window's closing stops still has it until its last step.
  EventList event_list_;
  bool list_open_ = false;
  Recorder recorder_;
  RecordingClock clock_;
  Player player_;
};

}  // namespace tavilo
