#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "host/window_host.h"
#include "input/desktop_input.h"
#include "ui/form1_description.h"
#include "ui/main_window_commands.h"

namespace tavilo {

// The main window, Form1, as a native Win32 window with native controls. It
// only provides the controls, timers and window operations; every command
// is MainWindowCommands'. The window procedure is the one place that catches
// a failure no command caught and shows the default error report.
class TForm1 : public WindowHost {
 public:
  TForm1(HINSTANCE instance, DesktopInput& input, std::wstring application_title);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return handle_; }
  // Runs the message loop until the window closes; returns the exit code.
  int Run(int show_command);

  // WindowHost
  void AppendToLog(LogView view, std::string_view line) override;
  void ClearLog(LogView view) override;
  void SetLogLines(LogView view, const EventList& lines) override;
  void SetCaption(const std::string& caption) override;
  void SetSamplingTimerEnabled(bool enabled) override;
  int SamplingInterval() const override { return form1::kTimer1Interval; }
  void SetProbeTimerEnabled(bool enabled) override;
  bool IsChecked(OptionBox box) const override;
  void ProcessMessages() override;
  void ShowInTray(const std::string& balloon_title, const std::string& balloon_text) override;
  void RestoreWindow() override;
  void HideTrayIcon() override;
  void ShowMessage(const std::string& text) override;

 private:
  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK SplitterProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static void RegisterClasses(HINSTANCE instance);

  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnCommand(int control_id);
  void OnTrayMessage(LPARAM mouse_message);
  void OnClose();
  void BuildControls();
  static int WindowDpi(HWND window);
  int Scaled(int pixels_at_96_dpi) const { return ::MulDiv(pixels_at_96_dpi, dpi_, 96); }
  HFONT CreateFontForDpi();
  void PlaceControls();
  void Layout();
  void DragSplitter(int x_in_form);
  HWND MemoOf(LogView view) const { return view == LogView::RecordingLog ? Memo1 : Memo2; }
  void ShowErrorReport(const std::string& message);
  // Puts the lines gathered for the logs into their edit controls.
  void FlushLogs();

  HINSTANCE instance_;
  std::wstring application_title_;
  MainWindowCommands commands_;
  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  HICON icon_ = nullptr;
  HWND Panel1 = nullptr;
  // Button1, Button2, the check boxes and the other buttons, in the order
  // of form1::kControls.
  std::array<HWND, form1::kControlCount> controls_{};
  HWND Memo1 = nullptr;
  HWND Splitter2 = nullptr;
  HWND Memo2 = nullptr;
  int dpi_ = 96;
  int memo1_width_ = form1::kMemo1Width;  // at 96 dpi
  bool timer1_enabled_ = false;
  bool timer3_enabled_ = false;
  bool tray_visible_ = false;
  bool tray_pressed_ = false;
  std::wstring pending_log_[2];  // by LogView
};

}  // namespace tavilo
