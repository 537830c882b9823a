#pragma once

#include <QWidget>
#include <array>

#include "host/window_host.h"
#include "input/desktop_input.h"
#include "input/input_activity.h"
#include "recorder/idle_ticks.h"
#include "ui/form1_description.h"
#include "ui/main_window_commands.h"

class QAbstractButton;
class QSocketNotifier;
class QSplitter;
class QSystemTrayIcon;
class QTimer;

namespace tavilo {

class MemoView;

// The main window, Form1. It only provides widgets, timers and the window
// operations; every command is MainWindowCommands'. Buttons, timers and the
// tray icon post their command to the window, which runs it from its own
// event handler, so a failure travels straight to the application's error
// report.
class TForm1 : public QWidget, public WindowHost {
  Q_OBJECT

 public:
  TForm1(DesktopInput& input, const QString& application_title);
  ~TForm1() override;

  // WindowHost
  void AppendToLog(LogView view, std::string_view line) override;
  void ClearLog(LogView view) override;
  void SetLogLines(LogView view, const EventList& lines) override;
  void SetCaption(const std::string& caption) override;
  void SetTimer1Enabled(bool enabled) override;
  int Timer1Interval() const override;
  void SetTimer3Enabled(bool enabled) override;
  bool IsChecked(OptionBox box) const override;
  void ProcessMessages() override;
  void ShowInTray(const std::string& balloon_title, const std::string& balloon_text) override;
  void RestoreWindow() override;
  void HideTrayIcon() override;
  void ShowMessage(const std::string& text) override;

  const MainWindowCommands& Commands() const { return commands_; }
  // The last balloon shown, as (title, text).
  QString BalloonTitle() const { return balloon_title_; }
  QString BalloonText() const { return balloon_text_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  using Command = void (MainWindowCommands::*)();
  void Post(Command command);
  void BuildControls();
  // A recording sleeps while the desktop is still, when the desktop can
  // tell (InputActivity): Timer1 stops, and a look at the desktop when input
  // arrives or every kStillProbeInterval decides when it wakes. The skipped
  // ticks then run as the unchanged ticks they were, and ticking resumes on
  // the same grid.
  void AfterTimer1Tick();
  void LookWhileAsleep();
  void ResumeTicking();
  void StopSleeping();
  MemoView* LogOf(LogView view) const;

  QString application_title_;
  MainWindowCommands commands_;
  QWidget* Panel1;
  // Button1, Button2, the check boxes and the other buttons, in the order
  // of form1::kControls.
  std::array<QAbstractButton*, form1::kControlCount> controls_;
  MemoView* Memo1;
  QSplitter* Splitter2;
  MemoView* Memo2;
  QTimer* Timer1;
  QTimer* Timer3;
  InputActivity* activity_ = nullptr;
  QSocketNotifier* activity_notifier_ = nullptr;
  QTimer* still_probe_ = nullptr;
  QTimer* resume_ = nullptr;
  IdleTicks idle_ticks_;
  IdleTicks::Clock::time_point last_tick_{};
  QSystemTrayIcon* TrayIcon1;
  QString balloon_title_;
  QString balloon_text_;
};

}  // namespace tavilo
