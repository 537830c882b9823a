// Measures the real program on an X server of its own: the rhythm of a
// recording against what was injected, the rhythm of playback against the
// list (also right after a big run), playback throughput beside a plain XTest
// loop and an xdotool script, relative motion (MOTION lines: their rhythm,
// and their throughput beside a plain XTest loop of relative motion), the
// idle cost of a recording (the window's and the command line's), and how
// soon a command-line run ends on its stop key.
// Prints one Markdown table row per figure, with its goal.
//
// Usage: desktop_bench TAVILO_BINARY [seconds of each rhythm session]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/rgb_image.h"
#include "input/desktop_screen.h"
#include "input/desktop_windows.h"
#include "input/x11/x11_desktop_input.h"
#include "player/window_match.h"
#include "script/look_data.h"
#include "support/desktop_driver.h"
#include "support/temp_folder.h"
#include "support/x_input_listener.h"
#include "support/xvfb_server.h"

namespace tavilo {
namespace {

using Clock = std::chrono::steady_clock;
using Event = XInputListener::Event;

std::string g_tavilo;
std::string g_display;

// The main window, whatever its caption, once it is mapped on the screen.
std::string MainWindow() {
  std::string window;
  WaitFor([&window] {
    window = Shell("xdotool search --onlyvisible --class '^tavilo$' 2>/dev/null | head -n 1");
    return !window.empty() &&
           Shell("xwininfo -id " + window).find("IsViewable") != std::string::npos;
  });
  return window;
}

// Where the window's client area starts on the screen: the top-left corner
// without a window manager, below the title bar with one. The place is read
// until it holds still, as a window manager may animate a window coming back.
Point ClientOrigin() {
  const std::string window = MainWindow();
  const auto read = [&window] {
    const std::string info = Shell("xwininfo -id " + window);
    Point origin{0, 0};
    std::sscanf(info.c_str() + std::min(info.size(), info.find("Absolute upper-left X:")),
                "Absolute upper-left X: %d", &origin.x);
    std::sscanf(info.c_str() + std::min(info.size(), info.find("Absolute upper-left Y:")),
                "Absolute upper-left Y: %d", &origin.y);
    return origin;
  };
  Point origin = read();
  for (int tries = 0; tries < 50; ++tries) {
    Pause(50);
    const Point again = read();
    if (again.x == origin.x && again.y == origin.y) break;
    origin = again;
  }
  return origin;
}

void ClickControl(XTestUser& user, Control control) {
  const Point centre = ControlCentre(control);
  const Point origin = ClientOrigin();
  if (std::getenv("TAVILO_BENCH_DEBUG")) {
    std::fprintf(stderr, "click %d at %d,%d\n", static_cast<int>(control), origin.x + centre.x,
                 origin.y + centre.y);
  }
  user.MoveTo(origin.x + centre.x, origin.y + centre.y);
  user.Click(1);
  user.Sync();
}
void ClickRecord(XTestUser& user) {
  ClickControl(user, Control::Record);
}
void ClickPlay(XTestUser& user) {
  ClickControl(user, Control::Play);
}
void ClickSave(XTestUser& user) {
  ClickControl(user, Control::Save);
}
void ClickLoad(XTestUser& user) {
  ClickControl(user, Control::Load);
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const size_t index =
      std::min(values.size() - 1, static_cast<size_t>(std::ceil(fraction * values.size())) - 1);
  return values[index];
}

void Row(const std::string& measure, const std::string& figure, const std::string& goal, bool met) {
  std::printf("| %s | %s | %s | %s |\n", measure.c_str(), figure.c_str(), goal.c_str(),
              goal.empty() ? "" : (met ? "met" : "**missed**"));
  std::fflush(stdout);
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The real program in a folder of its own: its window, or with `command`
// the command line running that command over events.txt there.
class Program {
 public:
  explicit Program(std::vector<std::string> command = {}) {
    if (!command.empty()) {
      pid_ = StartProgram(g_tavilo, command);
      Pause(300);
      return;
    }
    pid_ = StartProgram(g_tavilo);
    if (!WaitFor([] { return WindowNamed("Tavilo", true); })) {
      std::fprintf(stderr, "the window did not appear\n");
      std::exit(1);
    }
    Pause(300);
  }
  ~Program() { StopProgram(pid_); }
  int Pid() const { return pid_; }
  // Ends the command line's run as Ctrl+C does and waits for it.
  void Interrupt() {
    ::kill(pid_, SIGINT);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // CPU seconds used so far by all its threads, from the scheduler's own
  // nanosecond count (the tick-sampled user and system times misjudge a
  // program that wakes 100 times a second).
  double CpuSeconds() const {
    double seconds = 0;
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
      std::ifstream schedstat(task.path() / "schedstat");
      double nanoseconds = 0;
      if (schedstat >> nanoseconds) seconds += nanoseconds / 1e9;
    }
    return seconds;
  }
  // Voluntary and involuntary context switches of all its threads.
  long ContextSwitches() const {
    long switches = 0;
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
      std::ifstream status(task.path() / "status");
      for (std::string line; std::getline(status, line);) {
        if (line.find("ctxt_switches:") != std::string::npos) {
          switches += std::stol(line.substr(line.find(':') + 1));
        }
      }
    }
    return switches;
  }
  long ResidentKilobytes() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
  }

 private:
  TempFolder folder_;
  int pid_;
};

struct TimedEvent {
  std::string line;  // as the event file writes it, "MOVE:x:y" or "LCLICK:x:y"
  double milliseconds;
};

// Each event's time in a recording: the waits of the pause lines up to and
// including its own (the one after a movement line, the one before a click
// line), each pause p standing for p + 10 ms.
std::vector<TimedEvent> RecordedTimes(const std::vector<std::string>& lines) {
  std::vector<TimedEvent> events;
  double time = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("PAUSE:", 0) == 0) {
      time += std::stod(line.substr(6)) + 10;
      // A movement line's own pause follows it.
      if (i > 0 && lines[i - 1].rfind("MOVE:", 0) == 0) events.back().milliseconds = time;
    } else {
      events.push_back({line, time});
    }
  }
  return events;
}

// Holds F9 until the recording stops, saves it and reads it back; nothing
// when F9 did not stop it.
std::vector<TimedEvent> StopAndSave(XTestUser& user) {
  user.Key("F9", true);
  const bool stopped = WaitFor([] { return WindowNamed("Stopped"); });
  user.Key("F9", false);
  user.Sync();
  if (!stopped) {
    std::fprintf(stderr, "F9 did not stop the recording\n");
    return {};
  }
  ClickSave(user);
  WaitFor([] { return std::filesystem::exists("events.txt"); });
  Pause(200);
  return RecordedTimes(Lines(ReadBytes("events.txt")));
}

std::string Position(const Event& event) {
  return std::to_string(event.x) + ":" + std::to_string(event.y);
}

// Compares event times against reference times (both relative to their first
// event): end drift in percent, per-event error median and p99 in ms.
struct Rhythm {
  double drift_percent = NAN;
  double median = NAN;
  double p99 = NAN;
  size_t matched = 0;
};
Rhythm Compare(const std::vector<double>& measured, const std::vector<double>& reference) {
  Rhythm rhythm;
  rhythm.matched = measured.size();
  if (measured.size() < 2) return rhythm;
  std::vector<double> errors;
  for (size_t i = 0; i < measured.size(); ++i) {
    errors.push_back(std::fabs((measured[i] - measured[0]) - (reference[i] - reference[0])));
  }
  const double span = reference.back() - reference.front();
  rhythm.drift_percent = 100.0 * ((measured.back() - measured.front()) - span) / span;
  rhythm.median = Percentile(errors, 0.5);
  rhythm.p99 = Percentile(errors, 0.99);
  return rhythm;
}

void ReportRhythm(const char* what, const Rhythm& rhythm, double drift_goal, double p99_goal) {
  Row(std::string(what) + ": end drift (" + std::to_string(rhythm.matched) + " events)",
      Format("%+.3f %%", rhythm.drift_percent), "within " + Format("%.1f %%", drift_goal),
      std::fabs(rhythm.drift_percent) <= drift_goal);
  Row(std::string(what) + ": per-event error median", Format("%.1f ms", rhythm.median), "", true);
  Row(std::string(what) + ": per-event error p99", Format("%.1f ms", rhythm.p99),
      "within " + Format("%.0f ms", p99_goal), rhythm.p99 <= p99_goal);
}

// A person's session: strokes of moves every 20-60 ms, clicks held 40-120 ms
// with the pointer still, and still stretches of one to five seconds (the
// recording sleeps in each). Recorded by the window, or with `command_line`
// by `tavilo record`.
void RecordingRhythm(double seconds, bool command_line) {
  Program program(command_line ? std::vector<std::string>{"record"} : std::vector<std::string>{});
  XTestUser user(g_display);
  if (!command_line) {
    ClickRecord(user);
    if (!WaitFor([] { return WindowNamed("Recording... Press [F9] to stop."); })) {
      std::fprintf(stderr, "recording did not start\n");
      return;
    }
  }
  const std::string what = command_line ? "tavilo record" : "recording";
  XInputListener listener(g_display);
  std::mt19937 random(7);
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<Event> injected;
  const auto start = Clock::now();
  auto at = start + std::chrono::milliseconds(200);
  int x = 700;
  int y = 500;
  int strokes = 0;
  while (at - start < std::chrono::duration<double>(seconds)) {
    for (int step = between(10, 40); step > 0; --step) {
      x = std::clamp(x + between(-25, 25), 500, 1200);
      y = std::clamp(y + between(-25, 25), 400, 1000);
      std::this_thread::sleep_until(at);
      user.MoveTo(x, y);
      at += std::chrono::milliseconds(between(20, 60));
    }
    at += std::chrono::milliseconds(between(30, 80));
    std::this_thread::sleep_until(at);
    user.Button(1 + 2 * (strokes % 2), true);  // left and right in turn
    at += std::chrono::milliseconds(between(40, 120));
    std::this_thread::sleep_until(at);
    user.Button(1 + 2 * (strokes % 2), false);
    ++strokes;
    at += std::chrono::milliseconds(strokes % 3 == 0 ? between(1000, 5000) : between(100, 400));
    for (const Event& event : listener.Collect()) injected.push_back(event);
  }
  // One last move after an idle stretch, so the drift spans the session.
  std::this_thread::sleep_until(at);
  user.MoveTo(x == 1200 ? 1199 : x + 1, y);
  user.Sync();
  for (const Event& event : listener.Collect()) injected.push_back(event);
  Pause(100);

  std::vector<TimedEvent> recorded;
  if (command_line) {
    program.Interrupt();
    recorded = RecordedTimes(Lines(ReadBytes("events.txt")));
  } else {
    recorded = StopAndSave(user);
  }
  if (recorded.empty()) return;

  // Each injected move is found by its position, each press by its order.
  std::vector<double> measured;
  std::vector<double> reference;
  size_t next = 0;
  for (const Event& event : injected) {
    if (event.kind == Event::Release) continue;
    const std::string wanted =
        event.kind == Event::Motion
            ? "MOVE:" + Position(event)
            : std::string(event.button == 1 ? "LCLICK:" : "RCLICK:") + Position(event);
    size_t found = next;
    while (found < recorded.size() && recorded[found].line != wanted) ++found;
    if (found == recorded.size()) continue;  // a move the 10 ms sampling did not see
    measured.push_back(recorded[found].milliseconds);
    reference.push_back(static_cast<double>(event.time));
    next = found + 1;
  }
  const size_t injected_events = std::count_if(
      injected.begin(), injected.end(), [](const Event& e) { return e.kind != Event::Release; });
  Row(what + ": injected events found in the recording",
      std::to_string(measured.size()) + " of " + std::to_string(injected_events), "", true);
  ReportRhythm(what.c_str(), Compare(measured, reference), 0.1, 10.0);
}

// Another program warps the pointer (no input event) through 20 places, each
// held about 45 ms, after the recording has been still for a while.
void WarpedPath() {
  Program program;
  XTestUser user(g_display);
  ClickRecord(user);
  if (!WaitFor([] { return WindowNamed("Recording... Press [F9] to stop."); })) return;
  user.MoveTo(600, 500);
  user.Sync();
  Pause(2000);
  std::vector<double> warped_at;
  const auto start = Clock::now();
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(45 * i));
    user.WarpTo(700 + 10 * i, 600);
    user.Sync();
    warped_at.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  Pause(500);
  const std::vector<TimedEvent> recorded = StopAndSave(user);
  if (recorded.empty()) return;
  std::vector<double> recorded_at(20, NAN);
  int found = 0;
  for (const TimedEvent& event : recorded) {
    for (int i = 0; i < 20; ++i) {
      if (event.line == "MOVE:" + std::to_string(700 + 10 * i) + ":600") {
        recorded_at[i] = event.milliseconds;
        ++found;
      }
    }
  }
  // The gaps after the first place found: each against the real one.
  double worst = 0;
  int first = 0;
  while (first < 20 && std::isnan(recorded_at[first])) ++first;
  for (int i = first + 2; i < 20; ++i) {
    if (std::isnan(recorded_at[i]) || std::isnan(recorded_at[i - 1])) continue;
    const double error =
        std::fabs((recorded_at[i] - recorded_at[i - 1]) - (warped_at[i] - warped_at[i - 1]));
    worst = std::max(worst, error);
  }
  Row("warped path (20 places, 45 ms each, after a still stretch): places recorded",
      std::to_string(found) + " of 20 (first found: place " + std::to_string(first + 1) + ")",
      "all from the first one found", found == 20 - first);
  Row("warped path: worst gap error after the first place found", Format("%.0f ms", worst),
      "within 15 ms", worst <= 15);
}

// A generated list of moves and clicks with pauses, played by the program
// while a listener notes when each event reaches the server.
void PlaybackRhythm(double seconds) {
  Program program;
  std::mt19937 random(11);
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::string file;
  std::vector<double> expected;  // each event's time in the list
  std::vector<std::string> kinds;
  double time = 0;
  int x = 800;
  int y = 600;
  for (int index = 0; time < seconds * 1000; ++index) {
    x = 500 + (x - 500 + between(5, 40)) % 700;
    y = 400 + (y - 400 + between(5, 40)) % 600;
    const std::string position = std::to_string(x) + ":" + std::to_string(y);
    const bool click = index % 10 == 9;
    file += (click ? "LCLICK:" : "MOVE:") + position + "\r\n";
    expected.push_back(time);
    const int pause = index % 50 == 49 ? between(1500, 2500) : between(0, 60);
    file += "PAUSE:" + std::to_string(pause) + "\r\n";
    time += pause + 10;
  }
  WriteBytes("events.txt", file);
  XTestUser user(g_display);
  ClickLoad(user);
  Pause(300);
  XInputListener listener(g_display);
  ClickPlay(user);
  std::vector<double> arrived;
  const size_t events = expected.size();
  const auto give_up = Clock::now() + std::chrono::duration<double>(seconds * 2 + 10);
  while (arrived.size() < events && Clock::now() < give_up) {
    Pause(50);
    for (const Event& event : listener.Collect()) {
      if (event.x < 500) continue;  // the click on Play
      // A click line moves, then presses: its time is the press's.
      if (event.kind == Event::Motion || event.kind == Event::Press) {
        if (event.kind == Event::Press && !arrived.empty()) arrived.pop_back();
        arrived.push_back(static_cast<double>(event.time));
      }
    }
  }
  expected.resize(std::min(expected.size(), arrived.size()));
  if (std::getenv("TAVILO_BENCH_DEBUG")) {
    for (size_t i = 0; i < expected.size() && i < 40; ++i) {
      std::fprintf(stderr, "%zu: expected %.0f arrived %.0f\n", i, expected[i],
                   arrived[i] - arrived[0]);
    }
  }
  ReportRhythm("playback", Compare(arrived, expected), 0.5, 5.0);
}

// Positions that differ from each neighbour, so every move is a motion.
std::pair<int, int> ThroughputPosition(int i) {
  return {500 + i % 600, 400 + (i / 600) % 500};
}

// Counts motions until `moves` have arrived in order, the i-th at
// position(i); returns the server milliseconds from the first to the last,
// or -1 when some did not arrive.
double TimeMotions(XInputListener& listener, int moves, double timeout_seconds,
                   std::pair<int, int> (*position)(int) = ThroughputPosition) {
  int seen = 0;
  unsigned long first = 0;
  unsigned long last = 0;
  const auto give_up = Clock::now() + std::chrono::duration<double>(timeout_seconds);
  while (seen < moves && Clock::now() < give_up) {
    Pause(20);
    for (const Event& event : listener.Collect()) {
      if (event.kind != Event::Motion) continue;
      const auto [x, y] = position(seen);
      if (event.x != x || event.y != y) continue;  // not the next one in order
      if (seen == 0) first = event.time;
      last = event.time;
      ++seen;
    }
  }
  return seen == moves ? static_cast<double>(last - first) : -1;
}

// The same motions from a plain XTest client: one flush each, nothing else;
// or, without `flush_each`, written as fast as the connection takes them,
// which is the most any client can ask of the server.
double PlainXTestLoop(int moves, bool flush_each = true) {
  XInputListener listener(g_display);
  Display* display = XOpenDisplay(g_display.c_str());
  std::thread sender([display, moves, flush_each] {
    for (int i = 0; i < moves; ++i) {
      const auto [x, y] = ThroughputPosition(i);
      XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
      if (flush_each) XFlush(display);
    }
    XSync(display, False);
  });
  const double ms = TimeMotions(listener, moves, 300);
  sender.join();
  XCloseDisplay(display);
  return ms;
}

// The throughput positions as text: `before` x `between` y `after` each.
std::string MovesText(int moves, const char* before, const char* between, const char* after) {
  std::string text;
  for (int i = 0; i < moves; ++i) {
    const auto [x, y] = ThroughputPosition(i);
    text += before + std::to_string(x) + between + std::to_string(y) + after;
  }
  return text;
}

// Plays `moves` pause-free MOVE lines through the running program's window;
// the server milliseconds from the first to the last, or -1.
double PlayMoves(int moves) {
  WriteBytes("events.txt", MovesText(moves, "MOVE:", ":", "\r\n"));
  XTestUser user(g_display);
  ClickLoad(user);
  Pause(500);
  XInputListener listener(g_display);
  ClickPlay(user);
  return TimeMotions(listener, moves, 300);
}

// Plays `moves` pause-free MOVE lines with `tavilo play`, as from a shell;
// the server milliseconds from the first to the last, or -1.
double PlayMovesCommand(int moves) {
  TempFolder folder;
  WriteBytes("moves.txt", MovesText(moves, "MOVE:", ":", "\r\n"));
  XInputListener listener(g_display);
  const int pid = StartProgram(g_tavilo, std::vector<std::string>{"play", "moves.txt"});
  const double ms = TimeMotions(listener, moves, 300);
  ::waitpid(pid, nullptr, 0);
  return ms;
}

// A row for `moves` delivered in `ms` (-1: not all were), as `unit`s a
// second.
void ReportThroughput(int moves, const std::string& what, double ms, const char* unit) {
  Row("throughput: " + what + ", all delivered",
      ms < 0 ? "not all delivered"
             : Format("%.0f ms", ms) + Format(" (%.0f ", moves / (ms / 1000.0)) + unit + "/s)",
      "", ms > 0);
}

// The median of the figures that are not -1 (not all delivered), or -1.
double MedianDelivered(std::vector<double> figures) {
  figures.erase(std::remove(figures.begin(), figures.end(), -1.0), figures.end());
  return figures.empty() ? -1 : Percentile(figures, 0.5);
}

// The window, tavilo play and the plain loop take turns, round after round,
// so a slower spell of this shared machine weighs on each alike; each
// figure is the median of its rounds.
void Throughput(int moves, int rounds) {
  std::vector<double> window_runs;
  std::vector<double> command_runs;
  std::vector<double> loop_runs;
  std::vector<double> unflushed_runs;
  for (int round = 0; round < rounds; ++round) {
    {
      Program program;
      window_runs.push_back(PlayMoves(moves));
    }
    // Each starts on a quiet server: the window's end (its process, the
    // window manager's work) is not laid on the next one.
    Pause(1000);
    command_runs.push_back(PlayMovesCommand(moves));
    Pause(1000);
    loop_runs.push_back(PlainXTestLoop(moves));
    Pause(1000);
    unflushed_runs.push_back(PlainXTestLoop(moves, false));
  }
  if (std::getenv("TAVILO_BENCH_DEBUG")) {
    for (int round = 0; round < rounds; ++round) {
      std::fprintf(stderr, "round %d: window %.0f, tavilo play %.0f, loop %.0f, unflushed %.0f\n",
                   round + 1, window_runs[round], command_runs[round], loop_runs[round],
                   unflushed_runs[round]);
    }
  }
  const double window_ms = MedianDelivered(window_runs);
  const double command_ms = MedianDelivered(command_runs);
  const double xtest_ms = MedianDelivered(loop_runs);
  const double unflushed_ms = MedianDelivered(unflushed_runs);
  double xdotool_ms;
  {
    TempFolder folder;
    WriteBytes("moves.xdo", MovesText(moves, "mousemove ", " ", "\n"));
    XInputListener listener(g_display);
    std::FILE* run = ::popen("xdotool - < moves.xdo > /dev/null 2>&1", "r");
    xdotool_ms = TimeMotions(listener, moves, 600);
    ::pclose(run);
  }
  const std::string of_rounds = ", median of " + std::to_string(rounds);
  const auto report = [moves](const std::string& what, double ms, const char* unit) {
    ReportThroughput(moves, what, ms, unit);
  };
  report(std::to_string(moves) + " MOVE lines played by the window" + of_rounds, window_ms,
         "lines");
  report(std::to_string(moves) + " MOVE lines played by tavilo play" + of_rounds, command_ms,
         "lines");
  report("plain XTest loop of the same moves (one flush each)" + of_rounds, xtest_ms, "moves");
  report("the same XTest loop flushing only when its buffer fills" + of_rounds, unflushed_ms,
         "moves");
  report("xdotool script of the same moves", xdotool_ms, "moves");
  const auto against = [](double ours, double theirs) {
    return ours > 0 && theirs > 0 ? theirs / ours : 0;
  };
  const double window = against(window_ms, xtest_ms);
  Row("throughput: the window against the plain XTest loop", Format("%.2f times its speed", window),
      "at least 1", window >= 1);
  const double command = against(command_ms, xtest_ms);
  Row("throughput: tavilo play against the plain XTest loop",
      Format("%.2f times its speed", command), "at least 2", command >= 2);
  const double ceiling = against(unflushed_ms, xtest_ms);
  Row("throughput: the unflushed loop against the plain XTest loop (what the server allows)",
      Format("%.2f times its speed", ceiling), "", true);
  const double ratio = against(window_ms, xdotool_ms);
  Row("throughput: the window against xdotool", Format("%.1f times as fast", ratio),
      "at least 5 times", ratio >= 5);
}

// Relative steps that bring the pointer back every second step, so none is
// held at the screen's edge and each arrives as a motion of its own.
constexpr int kRelativeX = 700;
constexpr int kRelativeY = 600;
int RelativeStep(int i) {
  return i % 2 == 0 ? 1 : -1;
}

// Where the i-th relative step leaves the pointer.
std::pair<int, int> RelativePosition(int i) {
  const int offset = i % 2 == 0 ? 1 : 0;
  return {kRelativeX + offset, kRelativeY + offset};
}

void ToRelativeStart() {
  XTestUser user(g_display);
  user.MoveTo(kRelativeX, kRelativeY);
  user.Sync();
  Pause(300);
}

// The relative steps from a plain XTest client writing as fast as the
// connection takes them, flushing only when its buffer fills.
double PlainRelativeLoop(int moves) {
  ToRelativeStart();
  XInputListener listener(g_display);
  Display* display = XOpenDisplay(g_display.c_str());
  std::thread sender([display, moves] {
    for (int i = 0; i < moves; ++i) {
      XTestFakeRelativeMotionEvent(display, RelativeStep(i), RelativeStep(i), CurrentTime);
    }
    XSync(display, False);
  });
  const double ms = TimeMotions(listener, moves, 300, RelativePosition);
  sender.join();
  XCloseDisplay(display);
  return ms;
}

// The same steps as pause-free MOTION lines played by `tavilo play`.
double PlayMotionCommand(int moves) {
  ToRelativeStart();
  TempFolder folder;
  std::string text;
  for (int i = 0; i < moves; ++i) {
    const std::string step = std::to_string(RelativeStep(i));
    text += "MOTION:" + step + ":" + step + "\r\n";
  }
  WriteBytes("motion.txt", text);
  XInputListener listener(g_display);
  const int pid = StartProgram(g_tavilo, std::vector<std::string>{"play", "motion.txt"});
  const double ms = TimeMotions(listener, moves, 300, RelativePosition);
  ::waitpid(pid, nullptr, 0);
  return ms;
}

// A relative recording's lines (MOTION and its PAUSE, a person's strokes
// and still stretches) played by `tavilo play`: the rhythm, as for places;
// and pause-free MOTION lines beside a plain loop of the same motion.
void RelativeMotion(double seconds, int moves, int rounds) {
  std::mt19937 random(13);
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::string file;
  std::vector<double> expected;
  double time = 0;
  int stroke = 0;
  for (int index = 0; time < seconds * 1000; ++index) {
    // Out and back by the same distance: the pointer stays clear of the
    // edges.
    if (index % 2 == 0) stroke = between(1, 30);
    const int step = RelativeStep(index) * stroke;
    file += "MOTION:" + std::to_string(step) + ":" + std::to_string(step) + "\r\n";
    expected.push_back(time);
    const int pause = index % 50 == 49 ? between(1500, 2500) : between(0, 60);
    file += "PAUSE:" + std::to_string(pause) + "\r\n";
    time += pause + 10;
  }
  {
    ToRelativeStart();
    TempFolder folder;
    WriteBytes("relative.txt", file);
    XInputListener listener(g_display);
    const int pid = StartProgram(g_tavilo, std::vector<std::string>{"play", "relative.txt"});
    std::vector<double> arrived;
    const auto give_up = Clock::now() + std::chrono::duration<double>(seconds * 2 + 10);
    while (arrived.size() < expected.size() && Clock::now() < give_up) {
      Pause(50);
      for (const Event& event : listener.Collect()) {
        if (event.kind == Event::Motion) arrived.push_back(static_cast<double>(event.time));
      }
    }
    ::waitpid(pid, nullptr, 0);
    expected.resize(std::min(expected.size(), arrived.size()));
    arrived.resize(expected.size());
    ReportRhythm("relative playback (tavilo play)", Compare(arrived, expected), 0.5, 5.0);
  }

  std::vector<double> command_runs;
  std::vector<double> loop_runs;
  for (int round = 0; round < rounds; ++round) {
    command_runs.push_back(PlayMotionCommand(moves));
    Pause(1000);
    loop_runs.push_back(PlainRelativeLoop(moves));
    Pause(1000);
  }
  const double command_ms = MedianDelivered(command_runs);
  const double loop_ms = MedianDelivered(loop_runs);
  const std::string of_rounds = ", median of " + std::to_string(rounds);
  const auto report = [moves](const std::string& what, double ms, const char* unit) {
    ReportThroughput(moves, what, ms, unit);
  };
  report(std::to_string(moves) + " MOTION lines played by tavilo play" + of_rounds, command_ms,
         "lines");
  report("XTest loop of the same relative motions, flushing only when its buffer fills" + of_rounds,
         loop_ms, "motions");
  const double ratio = command_ms > 0 && loop_ms > 0 ? loop_ms / command_ms : 0;
  Row("throughput: tavilo play's MOTION lines against that loop",
      Format("%.2f of its speed", ratio), "at least 0.85", ratio >= 0.85);
}

// A 100-line rhythm (MOVE, PAUSE:40) played right after a big pause-free run,
// whose lines still fill the playback log when Play is clicked.
void RhythmAfterBigRun(int big_moves) {
  Program program;
  PlayMoves(big_moves);
  // Back from the tray: mapped, with a window manager too.
  WaitFor([] { return ClientOrigin().y < 100; });
  std::string file;
  std::vector<double> expected;
  for (int i = 0; i < 100; ++i) {
    file += "MOVE:" + std::to_string(600 + 2 * i) + ":500\r\nPAUSE:40\r\n";
    expected.push_back(50.0 * i);
  }
  WriteBytes("events.txt", file);
  XTestUser user(g_display);
  ClickLoad(user);
  Pause(300);
  XInputListener listener(g_display);
  ClickPlay(user);
  std::vector<double> arrived;
  const auto give_up = Clock::now() + std::chrono::seconds(20);
  while (arrived.size() < expected.size() && Clock::now() < give_up) {
    Pause(50);
    for (const Event& event : listener.Collect()) {
      if (event.kind == Event::Motion && event.y == 500 &&
          event.x == 600 + 2 * static_cast<int>(arrived.size())) {
        arrived.push_back(static_cast<double>(event.time));
      }
    }
  }
  expected.resize(std::min(expected.size(), arrived.size()));
  if (arrived.size() > 1) {
    Row("rhythm after a " + std::to_string(big_moves) + "-line run: first gap",
        Format("%.0f ms", arrived[1] - arrived[0]), "50 ms",
        std::fabs(arrived[1] - arrived[0] - 50) <= 5);
  }
  ReportRhythm(("playback right after a " + std::to_string(big_moves) + "-line run").c_str(),
               Compare(arrived, expected), 0.5, 5.0);
}

void IdleCost(double seconds, bool command_line, bool bind = false) {
  TempFolder folder;
  WriteBytes("bound.txt", "MOVE:600:500\r\n");
  const std::string bound = "F7=" + (folder.Path() / "bound.txt").string();
  Program program(bind           ? std::vector<std::string>{"bind", bound}
                  : command_line ? std::vector<std::string>{"record", "--all"}
                                 : std::vector<std::string>{});
  XTestUser user(g_display);
  const std::string what = bind           ? "tavilo bind F7 waiting"
                           : command_line ? "idle tavilo record --all"
                                          : "idle recording";
  if (!command_line) {
    Pause(1000);
    Row("idle window: resident memory", std::to_string(program.ResidentKilobytes() / 1024) + " MB",
        "", true);
    ClickRecord(user);
    WaitFor([] { return WindowNamed("Recording... Press [F9] to stop."); });
  }
  user.MoveTo(900, 700);
  user.Sync();
  Pause(1000);
  const double cpu_before = program.CpuSeconds();
  const long switches_before = program.ContextSwitches();
  const auto wall_before = Clock::now();
  Pause(static_cast<int>(seconds * 1000));
  const double cpu = program.CpuSeconds() - cpu_before;
  const long switches = program.ContextSwitches() - switches_before;
  const double wall = std::chrono::duration<double>(Clock::now() - wall_before).count();
  const double percent = 100.0 * cpu / wall;
  Row(what + " (pointer still): CPU of one core (schedstat, all threads)",
      Format("%.2f %%", percent), "at most 0.1 %", percent <= 0.1);
  Row(what + ": wake-ups (context switches, all threads)",
      Format("%.0f per second", switches / wall), "at most 12 per second", switches / wall <= 12);
}

// Finding a recording's window on a desktop of `count` managed top-level
// windows, as a playback does at a WINDOW line (all of them listed and
// described, then matched), the one sought at the bottom of the stack; and
// the window under a place, as a recording asks at each click.
// What a recording with looks pays for each: the pixels around the resting
// pointer read from the screen at the tick it comes to rest, and, when a
// press uses them, their compression into the LOOK line.
void TakingLooks(int count) {
  X11DesktopInput desktop(g_display.c_str());
  DesktopScreen& screen = *desktop.Screen();
  std::vector<double> takes;
  std::vector<double> lines;
  RgbImage look;
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    screen.Read(600 + i % 50, 500, kDefaultLookSize, kDefaultLookSize, look);
    takes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    const auto line = Clock::now();
    const std::string text = LookLine(600, 500, look);
    lines.push_back(std::chrono::duration<double, std::milli>(Clock::now() - line).count());
  }
  const double take = Percentile(takes, 0.5);
  Row("looks: taking one while recording (32 x 32 read from the screen), median",
      Format("%.3f ms", take), "at most 1 ms", take <= 1);
  const double worst = Percentile(takes, 1.0);
  Row("looks: the same, worst of " + std::to_string(count), Format("%.3f ms", worst), "", true);
  Row("looks: its LOOK line (compressed, in hex), median",
      Format("%.3f ms", Percentile(lines, 0.5)), "", true);
}

void FindingWindows(int count) {
  Display* display = XOpenDisplay(g_display.c_str());
  std::vector<Window> created;
  for (int i = 0; i < count; ++i) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10 + i * 3,
                                              10 + i * 2, 300, 200, 0, 0, 0xffffff);
    const std::string title = "Bench window " + std::to_string(i);
    XStoreName(display, window, title.c_str());
    XClassHint hint{const_cast<char*>("bench"), const_cast<char*>("BenchApp")};
    XSetClassHint(display, window, &hint);
    XMapWindow(display, window);
    created.push_back(window);
  }
  XSync(display, False);
  X11DesktopInput desktop(g_display.c_str());
  DesktopWindows& windows = *desktop.Windows();
  WaitFor([&] { return windows.OpenWindows().size() >= static_cast<size_t>(count); });
  std::vector<double> finds;
  std::vector<double> unders;
  std::vector<double> checks;
  size_t shown = 0;
  for (int round = 0; round < 50; ++round) {
    const auto start = Clock::now();
    const std::vector<DesktopWindow> all = windows.OpenWindows();
    DesktopWindow found;
    const bool matched = FindRecordedWindow(all, "BenchApp", "Bench window 0", found);
    finds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    shown = matched ? all.size() : 0;
    const auto under = Clock::now();
    windows.WindowAt(200, 150, found);
    unders.push_back(std::chrono::duration<double, std::milli>(Clock::now() - under).count());
    const auto check = Clock::now();
    DesktopWindow now;
    windows.Describe(found.id, now);
    checks.push_back(std::chrono::duration<double, std::milli>(Clock::now() - check).count());
  }
  const double find = Percentile(finds, 0.5);
  const double worst = Percentile(finds, 1.0);
  Row("windows: finding one among " + std::to_string(shown) + " shown top-level windows, median",
      Format("%.2f ms", find), "at most 5 ms", find <= 5);
  Row("windows: the same, worst of 50", Format("%.2f ms", worst), "at most 5 ms", worst <= 5);
  Row("windows: the window under a click, median", Format("%.2f ms", Percentile(unders, 0.5)), "",
      true);
  const double check = Percentile(checks, 0.5);
  Row("windows: the look at the followed window before each press, median",
      Format("%.3f ms", check), "at most 1 ms", check <= 1);
  for (const Window window : created) XDestroyWindow(display, window);
  XCloseDisplay(display);
}

// Milliseconds from pressing `key` (held 100 ms, as a quick tap) to the
// command line's exit, `after` milliseconds into `arguments`; -1 when it did
// not end within a second.
double StopLatency(const std::vector<std::string>& arguments, int after, const char* key) {
  TempFolder folder;
  WriteBytes("long.txt", "MOVE:600:500\r\nPAUSE:8000\r\nMOVE:610:500\r\n");
  WriteBytes("short.txt", "MOVE:600:500\r\nPAUSE:20\r\nMOVE:610:500\r\n");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nowhere = ::open("/dev/null", O_RDWR);
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    std::vector<char*> argv{g_tavilo.data()};
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(g_tavilo.c_str(), argv.data());
    ::_exit(127);
  }
  Pause(after);
  XTestUser user(g_display);
  user.Key(key, true);
  user.Sync();
  const auto pressed = Clock::now();
  double latency = -1;
  bool released = false;
  while (Clock::now() - pressed < std::chrono::seconds(1)) {
    if (!released && Clock::now() - pressed >= std::chrono::milliseconds(100)) {
      user.Key(key, false);
      user.Sync();
      released = true;
    }
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      latency = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  if (!released) {
    user.Key(key, false);
    user.Sync();
  }
  if (latency < 0) StopProgram(pid);
  return latency;
}

// `tavilo record --keys` while an injector types a burst of 200 key events
// in 100 ms (letters pressed and released, overlapping): every event in the
// file, in the order it was injected.
void KeyBurst() {
  Program program({"record", "--keys"});
  XTestUser user(g_display);
  static const char* const kLetters[] = {"a", "s", "d", "f", "j", "k", "l", "e", "i", "o"};
  std::vector<std::string> injected;
  const auto start = Clock::now();
  for (int i = 0; i < 100; ++i) {
    // Each key goes down, the next one goes down, then the first comes up.
    const char* key = kLetters[i % 10];
    std::this_thread::sleep_until(start + std::chrono::microseconds(1000 * i));
    user.Key(key, true);
    injected.push_back(std::string("KEYDOWN:") + key);
    if (i > 0) {
      user.Key(kLetters[(i - 1) % 10], false);
      injected.push_back(std::string("KEYUP:") + kLetters[(i - 1) % 10]);
    }
    user.Sync();
  }
  user.Key(kLetters[99 % 10], false);
  injected.push_back(std::string("KEYUP:") + kLetters[99 % 10]);
  user.Sync();
  Pause(300);
  program.Interrupt();
  std::vector<std::string> recorded;
  for (const std::string& line : Lines(ReadBytes("events.txt"))) {
    if (line.rfind("KEY", 0) == 0) recorded.push_back(line);
  }
  Row("tavilo record --keys: a burst of 200 key events in 100 ms, recorded in order",
      recorded == injected ? "200 of 200, in order"
                           : std::to_string(recorded.size()) + " recorded, not as injected",
      "all, in order", recorded == injected);
}

// A command-line run ends within 100 ms of a quick tap of its stop key,
// also within a long pause, within the cycle gap, and while a recording
// sleeps.
void StopLatencies() {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    int after;
    const char* key;
  } cases[] = {
      {"play: F6 tapped within an 8 s pause", {"play", "long.txt"}, 1500, "F6"},
      {"play --cycle: F6 tapped within the 5 s gap", {"play", "short.txt", "--cycle"}, 1500, "F6"},
      {"tavilo record: F9 tapped while it sleeps", {"record", "x.txt"}, 2500, "F9"},
  };
  for (const auto& test : cases) {
    double worst = 0;
    for (int run = 0; run < 5 && worst >= 0; ++run) {
      const double latency = StopLatency(test.arguments, test.after + 37 * run, test.key);
      worst = latency < 0 ? -1 : std::max(worst, latency);
    }
    Row(std::string(test.what) + ": time to exit, worst of 5",
        worst < 0 ? "did not stop" : Format("%.0f ms", worst), "at most 100 ms",
        worst >= 0 && worst <= 100);
  }
}

}  // namespace
}  // namespace tavilo

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TAVILO_BINARY [rhythm seconds]\n", argv[0]);
    return 2;
  }
  tavilo::g_tavilo = std::filesystem::absolute(argv[1]).string();
  const double seconds = argc > 2 ? std::atof(argv[2]) : 20;
  tavilo::XvfbServer server;
  tavilo::g_display = server.DisplayName();
  ::setenv("DISPLAY", tavilo::g_display.c_str(), 1);
  // A window manager, as on a user's desktop, when one is installed.
  int window_manager = -1;
  if (std::getenv("TAVILO_BENCH_NO_WM") == nullptr && ::access("/usr/bin/openbox", X_OK) == 0) {
    window_manager = tavilo::StartProgram("/usr/bin/openbox");
    tavilo::Pause(1000);
  }
  // A plain window where the sessions click, as a user clicks into some
  // program: clicks on the bare desktop would open the window manager's
  // menus. The window manager leaves it where it is.
  Display* desk_display = XOpenDisplay(tavilo::g_display.c_str());
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window desk =
      XCreateWindow(desk_display, DefaultRootWindow(desk_display), 450, 350, 1600, 1200, 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XMapWindow(desk_display, desk);
  XSync(desk_display, False);
  const char* only = std::getenv("TAVILO_BENCH_ONLY");
  const auto wanted = [only](const char* name) {
    return only == nullptr || std::strcmp(only, name) == 0;
  };
  if (wanted("recording")) tavilo::RecordingRhythm(seconds, false);
  if (wanted("record-command")) tavilo::RecordingRhythm(seconds, true);
  if (wanted("warped")) tavilo::WarpedPath();
  if (wanted("playback")) tavilo::PlaybackRhythm(seconds);
  if (wanted("after-big-run")) tavilo::RhythmAfterBigRun(100000);
  if (wanted("throughput")) tavilo::Throughput(100000, 3);
  if (wanted("relative")) tavilo::RelativeMotion(seconds, 100000, 3);
  if (wanted("idle")) tavilo::IdleCost(20, false);
  if (wanted("idle-command")) tavilo::IdleCost(20, true);
  if (wanted("idle-bind")) tavilo::IdleCost(20, true, true);
  if (wanted("stop")) tavilo::StopLatencies();
  if (wanted("keys")) tavilo::KeyBurst();
  if (wanted("windows")) tavilo::FindingWindows(100);
  if (wanted("looks")) tavilo::TakingLooks(200);
  XCloseDisplay(desk_display);
  tavilo::StopProgram(window_manager);
  return 0;
}
