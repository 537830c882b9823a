#include "ui/qt/tform1_qt.h"

#include <signal.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <csignal>

#include "input/input_activity.h"
#include "ui/form1_description.h"
#include "ui/qt/memo_view.h"

namespace tavilo {
namespace {

// A command of the window, posted by a button, a timer or the tray icon.
class CommandEvent : public QEvent {
 public:
  using Command = void (MainWindowCommands::*)();
  explicit CommandEvent(Command command) : QEvent(Type()), command_(command) {}
  static QEvent::Type Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  Command command() const { return command_; }

 private:
  Command command_;
};

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Set by `tavilo stop`'s signal while a run lets it in.
volatile std::sig_atomic_t g_stop_asked = 0;

extern "C" void OnStopCommand(int) {
  g_stop_asked = 1;
}

}  // namespace

TForm1::TForm1(DesktopInput& input, const QString& application_title)
    : application_title_(application_title), commands_(input, *this) {
  struct sigaction action = {};
  action.sa_handler = OnStopCommand;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(kStopCommandSignal, &action, nullptr);
  setObjectName("Form1");
  setWindowTitle("Tavilo");
  // Tahoma 8 pt (11 pixels at 96 dpi), or the closest installed face.
  QFont font;
  font.setFamilies({"Tahoma", "Liberation Sans", "DejaVu Sans"});
  font.setPixelSize(11);
  setFont(font);
  BuildControls();
  move(0, 0);
  resize(form1::kClientWidth, form1::kClientHeight);
  commands_.WindowOpened();
}

TForm1::~TForm1() = default;

void TForm1::BuildControls() {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedWidth(form1::kPanelWidth);
  layout->addWidget(Panel1);

  for (size_t i = 0; i < form1::kControlCount; ++i) {
    const form1::Control& control = form1::kControls[i];
    QAbstractButton* widget = nullptr;
    if (control.kind == form1::ControlKind::Button) {
      widget = new QPushButton(control.caption, Panel1);
      const Command command = control.command;
      connect(widget, &QPushButton::clicked, this, [this, command] { Post(command); });
    } else {
      widget = new QCheckBox(control.caption, Panel1);
    }
    widget->setObjectName(control.name);
    widget->setGeometry(control.left, control.top, control.width, control.height);
    controls_[i] = widget;
  }

  Splitter2 = new QSplitter(Qt::Horizontal, this);
  Splitter2->setObjectName("Splitter2");
  Splitter2->setHandleWidth(form1::kSplitterWidth);
  Splitter2->setChildrenCollapsible(false);
  Memo1 = new MemoView(Splitter2);
  Memo1->setObjectName("Memo1");
  Memo2 = new MemoView(Splitter2);
  Memo2->setObjectName("Memo2");
  Splitter2->setStretchFactor(0, 0);
  Splitter2->setStretchFactor(1, 1);
  Splitter2->setSizes({form1::kMemo1Width, form1::kMemo2Width});
  layout->addWidget(Splitter2, 1);

  setTabOrder(Memo1, Memo2);
  QWidget* previous = Memo2;
  for (QWidget* control : controls_) {
    setTabOrder(previous, control);
    previous = control;
  }

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(form1::kTimer1Interval);
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->installEventFilter(this);
  Timer3 = new QTimer(this);
  Timer3->setObjectName("Timer3");
  Timer3->setInterval(form1::kTimer3Interval);
  Timer3->installEventFilter(this);

  if (const auto* activity = SensingOf(commands_.Input()).Activity()) {
    activity_notifier_ =
        new QSocketNotifier(activity->ActivityDescriptor(), QSocketNotifier::Read, this);
    activity_notifier_->setEnabled(false);
    connect(activity_notifier_, &QSocketNotifier::activated, this, &TForm1::AdvanceClock);
  }
  look_ = new QTimer(this);
  look_->setSingleShot(true);
  connect(look_, &QTimer::timeout, this, &TForm1::AdvanceClock);
  resume_ = new QTimer(this);
  resume_->setSingleShot(true);
  resume_->setTimerType(Qt::PreciseTimer);
  connect(resume_, &QTimer::timeout, this, &TForm1::ResumeTicking);

  TrayIcon1 = new QSystemTrayIcon(this);
  TrayIcon1->setObjectName("TrayIcon1");
  TrayIcon1->setIcon(QApplication::windowIcon());
  TrayIcon1->setToolTip(application_title_.left(127));
  connect(TrayIcon1, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            // Only a left click; right, middle and double clicks do nothing.
            if (reason == QSystemTrayIcon::Trigger) Post(&MainWindowCommands::TrayIconClicked);
          });
}

void TForm1::Post(Command command) {
  QCoreApplication::postEvent(this, new CommandEvent(command));
}

// Commands run here, inside the window's event handler: a failure leaves the
// command and reaches the application's error report, and the loop goes on.
bool TForm1::event(QEvent* event) {
  if (event->type() == CommandEvent::Type()) {
    (commands_.*static_cast<CommandEvent*>(event)->command())();
    return true;
  }
  return QWidget::event(event);
}

// The timers' ticks run straight from their timer events, in the same pass
// of the event loop, so a tick takes no posted command of its own. A failure
// still reaches the error report, through the same dispatch.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Timer && (watched == Timer1 || watched == Timer3)) {
    if (watched == Timer1) AdvanceClock();
    if (watched == Timer3) commands_.ProbeKeyState();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The list is released; a playback run in progress sees that at its next
// message pump and ends, and the program ends with the window.
void TForm1::closeEvent(QCloseEvent* event) {
  commands_.WindowClosed();
  event->accept();
}

MemoView* TForm1::LogOf(LogView view) const {
  return view == LogView::RecordingLog ? Memo1 : Memo2;
}

void TForm1::AppendToLog(LogView view, std::string_view line) {
  LogOf(view)->AppendLine(line);
}

void TForm1::ClearLog(LogView view) {
  LogOf(view)->Clear();
}

void TForm1::SetLogLines(LogView view, const EventList& lines) {
  LogOf(view)->SetLines(lines);
}

void TForm1::SetCaption(const std::string& caption) {
  setWindowTitle(FromUtf8(caption));
}

void TForm1::SetSamplingTimerEnabled(bool enabled) {
  RecordingClock& clock = commands_.SamplingClock();
  if (!enabled) {
    clock.Stop();
    Timer1->stop();
    StopSleeping();
  } else if (!clock.Running()) {
    // The grid starts before Timer1 does, so each of its ticks comes at or
    // after the grid's.
    clock.Start(RecordingClock::Clock::now());
    Timer1->start();
  }
}

void TForm1::AdvanceClock() {
  RecordingClock& clock = commands_.SamplingClock();
  clock.Advance(RecordingClock::Clock::now());
  AfterClockAdvanced();
}

void TForm1::AfterClockAdvanced() {
  RecordingClock& clock = commands_.SamplingClock();
  if (!clock.Running()) return;
  const auto now = RecordingClock::Clock::now();
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(clock.NextCall() - now);
  const int milliseconds = std::max<int>(0, static_cast<int>(wait.count()));
  if (clock.Asleep()) {
    Timer1->stop();
    resume_->stop();
    if (activity_notifier_ != nullptr) activity_notifier_->setEnabled(true);
    look_->start(milliseconds);
  } else if (!Timer1->isActive() && !resume_->isActive()) {
    // Just woken: ticking resumes at the next tick of the grid.
    if (activity_notifier_ != nullptr) activity_notifier_->setEnabled(false);
    look_->stop();
    resume_->start(milliseconds);
  }
}

void TForm1::ResumeTicking() {
  Timer1->start();
  AdvanceClock();
}

void TForm1::StopSleeping() {
  if (activity_notifier_ != nullptr) activity_notifier_->setEnabled(false);
  look_->stop();
  resume_->stop();
}

int TForm1::SamplingInterval() const {
  return Timer1->interval();
}

void TForm1::SetProbeTimerEnabled(bool enabled) {
  if (!enabled) {
    Timer3->stop();
  } else if (!Timer3->isActive()) {
    Timer3->start();
  }
}

bool TForm1::IsChecked(OptionBox box) const {
  return static_cast<QCheckBox*>(controls_[form1::IndexOf(box)])->isChecked();
}

// A click handled in this pump posts its command, and a posted event waits
// for the next pump; the commands are delivered here so that a click acts at
// the line where the pump saw it, as on Windows, where a click's command runs
// inside the message that carries it.
void TForm1::ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents(this, CommandEvent::Type());
}

void TForm1::ShowInTray(const std::string& balloon_title, const std::string& balloon_text) {
  setWindowState(windowState() | Qt::WindowMinimized);
  balloon_title_ = FromUtf8(balloon_title);
  balloon_text_ = FromUtf8(balloon_text);
  // Without a notification area the window still minimises and comes back.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    TrayIcon1->show();
    TrayIcon1->showMessage(balloon_title_, balloon_text_, QSystemTrayIcon::NoIcon,
                           form1::kBalloonMilliseconds);
  }
}

void TForm1::HideTrayIcon() {
  TrayIcon1->hide();
}

void TForm1::RestoreWindow() {
  HideTrayIcon();
  show();
  raise();
  setWindowState(windowState() & ~Qt::WindowMinimized);
  activateWindow();
}

void TForm1::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, application_title_, FromUtf8(text), QMessageBox::Ok, this);
  box.exec();
}

// The outermost run holds the lock file; a stop asked for ends every run that
// nests in it, as F6 does, and is spent when the last ends.
void TForm1::PlaybackRunning(bool running) {
  if (running && playback_runs_++ == 0) {
    g_stop_asked = 0;
    lock_ = std::make_unique<PlaybackLock>();
  } else if (!running && --playback_runs_ == 0) {
    lock_.reset();
    g_stop_asked = 0;
  }
}

bool TForm1::StopAsked() {
  return g_stop_asked != 0;
}

}  // namespace tavilo
