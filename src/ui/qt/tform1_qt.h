#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "host/window_host.h"
#include "input/desktop_input.h"
#include "ui/form1_description.h"
#include "ui/main_window_commands.h"
#include "ui/playback_lock.h"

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
  void SetSamplingTimerEnabled(bool enabled) override;
  int SamplingInterval() const override;
  void SetProbeTimerEnabled(bool enabled) override;
  bool IsChecked(OptionBox box) const override;
  void ProcessMessages() override;
  void ShowInTray(const std::string& balloon_title, const std::string& balloon_text) override;
  void RestoreWindow() override;
  void HideTrayIcon() override;
  void ShowMessage(const std::string& text) override;
  void PlaybackRunning(bool running) override;
  bool StopAsked() override;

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
  // Timer1 drives the recording clock. While the clock sleeps, Timer1 stops
  // and input arriving or the clock's next reading calls it instead; on waking,
  // Timer1 starts again at the clock's next tick.
  void AdvanceClock();
  void AfterClockAdvanced();
  void ResumeTicking();
  void StopSleeping();
  MemoView* LogOf(LogView view) const;

  QString application_title_;
  int playback_runs_ = 0;
  std::unique_ptr<PlaybackLock> lock_;  // while a run lets `tavilo stop` in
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
  QSocketNotifier* activity_notifier_ = nullptr;
  QTimer* look_ = nullptr;
  QTimer* resume_ = nullptr;
  QSystemTrayIcon* TrayIcon1;
  QString balloon_title_;
  QString balloon_text_;
};

}  // namespace tavilo
