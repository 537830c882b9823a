#pragma once

#include <memory>
#include <string>

#include "host/window_host.h"
#include "input/desktop_input.h"
#include "player/player.h"
#include "recorder/recorder.h"
#include "script/event_list.h"

namespace tavilo {

// Every command of the main window, free of any toolkit. A frontend owns one,
// wires its buttons, timers and tray icon to these handlers and provides the
// WindowHost.
class MainWindowCommands {
 public:
  MainWindowCommands(DesktopInput& input, WindowHost& host)
      : input_(input),
        host_(host),
        recorder_(event_list_, input, host),
        player_(event_list_, input, host) {}

  // Creates the event list, empty.
  void FormCreate();
  // Releases the event list; closing is always allowed. A playback run in
  // progress sees the released list at its next message pump and ends.
  bool FormCloseQuery();
  // The window closes: the list is released, both timers stop and the
  // notification-area icon goes.
  void FormClose();

  void Button1Click() { recorder_.Button1Click(); }
  void Timer1Timer() { recorder_.Timer1Timer(); }
  // Ticks of Timer1 skipped while the desktop was still (see IdleTicks).
  void Timer1StillTicks(int count) { recorder_.StillTicks(count); }
  void Button2Click() { player_.Button2Click(); }
  void btnClearClick();
  void btnSaveClick();
  void btnLoadClick();
  void btnTestClick();
  void Timer3Timer();
  void TrayIcon1Click() { host_.RestoreWindow(); }

  DesktopInput& Input() const { return input_; }
  // Null before FormCreate and after FormCloseQuery.
  EventList* List() const { return event_list_.get(); }

 private:
  DesktopInput& input_;
  WindowHost& host_;
  std::unique_ptr<EventList> event_list_;
  Recorder recorder_;
  Player player_;
};

}  // namespace tavilo
