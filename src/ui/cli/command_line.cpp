#include "ui/cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/tavilo_error.h"
#include "player/play_event_line.h"
#include "player/player.h"
#include "recorder/recorder.h"
#include "script/event_file.h"
#include "script/event_lines.h"
#include "ui/application_texts.h"
#include "ui/cli/command_line_host.h"

#ifdef _WIN32
#include <io.h>
#define TAVILO_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define TAVILO_ISATTY(fd) isatty(fd)
#endif

namespace tavilo {
namespace {

using Clock = std::chrono::steady_clock;

// Set by Ctrl+C or SIGTERM: a recording ends as with F9, a playback as
// with F6.
volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void OnStopSignal(int) {
  g_stop_signal = 1;
}

void Complain(const std::string& message) {
  std::fprintf(stderr, "tavilo: %s\n", message.c_str());
}

// The desktop as a command-line run sees it: a stop signal reads as F6
// held, waits are divided by the speed and are taken in slices that end
// early on a signal or once the run has stopped, so Ctrl+C during a long
// pause, or F6 before the cycle gap, ends the run at once.
class CommandLineInput : public DesktopInput {
 public:
  CommandLineInput(DesktopInput& input, double speed, const CommandLineHost& host)
      : input_(input), speed_(speed), host_(host) {}

  bool GetCursorPos(CursorPoint& point) override { return input_.GetCursorPos(point); }
  int16_t GetKeyState(int virtual_key) override {
    if (virtual_key == VK_F6 && g_stop_signal) return -128;
    return input_.GetKeyState(virtual_key);
  }
  void SetCursorPos(int32_t x, int32_t y) override { input_.SetCursorPos(x, y); }
  void mouse_event(uint32_t flags) override { input_.mouse_event(flags); }
  void Sleep(uint32_t milliseconds) override {
    uint32_t left = static_cast<uint32_t>(std::lround(milliseconds / speed_));
    while (left > 0 && !g_stop_signal && !host_.Stopped()) {
      const uint32_t slice = std::min<uint32_t>(left, kSlice);
      input_.Sleep(slice);
      left -= slice;
    }
  }

 private:
  static constexpr uint32_t kSlice = 50;
  DesktopInput& input_;
  double speed_;
  const CommandLineHost& host_;
};

// A desktop that plays nothing: it adds up the waits and notes the places
// the pointer would go, so `info` checks a file as the player would.
class DryDesktop : public DesktopInput {
 public:
  bool GetCursorPos(CursorPoint&) override { return false; }
  int16_t GetKeyState(int) override { return 0; }
  void SetCursorPos(int32_t x, int32_t y) override {
    if (!placed) {
      low = high = {x, y};
      placed = true;
    }
    low = {std::min(low.x, x), std::min(low.y, y)};
    high = {std::max(high.x, x), std::max(high.y, y)};
  }
  void mouse_event(uint32_t) override {}
  void Sleep(uint32_t milliseconds) override { waited += milliseconds; }

  uint64_t waited = 0;
  bool placed = false;
  CursorPoint low;
  CursorPoint high;
};

// One status line on stderr when it is a terminal, redrawn at most ten
// times a second and cleared at the end.
class StatusLine {
 public:
  StatusLine() : enabled_(TAVILO_ISATTY(2) != 0) {}
  ~StatusLine() { Clear(); }
  bool Due() {
    if (!enabled_) return false;
    const auto now = Clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(100)) return false;
    last_ = now;
    return true;
  }
  void Show(const std::string& text) {
    std::fprintf(stderr, "\r%s\033[K", text.c_str());
    std::fflush(stderr);
    shown_ = true;
  }
  void Clear() {
    if (!shown_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    shown_ = false;
  }

 private:
  bool enabled_;
  bool shown_ = false;
  Clock::time_point last_{};
};

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

// The wait of each line as the player makes it (p + 10 for a pause line,
// nothing for one it cannot read), summed from each line to the end.
std::vector<uint64_t> WaitsFromEachLine(const EventList& list) {
  std::vector<uint64_t> from(static_cast<size_t>(list.Count()) + 1, 0);
  for (int i = list.Count() - 1; i >= 0; --i) {
    uint32_t wait = 0;
    try {
      wait = PauseLineWait(list.Get(i)).value_or(0);
    } catch (const TaviloError&) {
    }
    from[i] = from[i + 1] + wait;
  }
  return from;
}

bool LoadForCommand(const std::string& file, EventList& list) {
  try {
    LoadEventFile(file, list);
    return true;
  } catch (const TaviloError& error) {
    Complain(error.what());
    return false;
  }
}

std::unique_ptr<DesktopInput> OpenDesktop(const DesktopOpener& open_desktop, const char* command) {
  try {
    return open_desktop();
  } catch (const TaviloError& error) {
    Complain(std::string(command) + " needs an X11 display: " + error.what());
    return nullptr;
  }
}

struct PlayOptions {
  std::string file = kEventFileName;
  int repeat = 1;
  bool cycle = false;
  bool skip_moves = false;
  bool skip_clicks = false;
  double speed = 1.0;
};

int Play(const PlayOptions& options, const DesktopOpener& open_desktop) {
  auto list = std::make_unique<EventList>();
  if (!LoadForCommand(options.file, *list)) return 1;
  const std::unique_ptr<DesktopInput> desktop = OpenDesktop(open_desktop, "play");
  if (!desktop) return 1;
  CommandLineHost host;
  CommandLineInput input(*desktop, options.speed, host);
  host.cycle = options.cycle;
  host.skip_moves = options.skip_moves;
  host.skip_clicks = options.skip_clicks;

  const std::vector<uint64_t> waits = WaitsFromEachLine(*list);
  const int count = list->Count();
  StatusLine status;
  host.on_progress = [&] {
    if (!status.Due()) return;
    const int line = std::max(1, host.LinesTaken());
    const double left =
        static_cast<double>(waits[static_cast<size_t>(line - 1)]) / options.speed / 1000.0;
    status.Show("pass " + std::to_string(host.Passes()) + ", line " + std::to_string(line) +
                " of " + std::to_string(count) + ", " + Seconds(left) +
                " left in the pass; hold F6 to stop");
  };

  Player player(list, input, host);
  try {
    const int passes = options.cycle ? 1 : options.repeat;
    for (int pass = 0; pass < passes && !player.StopRequested(); ++pass) player.Button2Click();
  } catch (const TaviloError& error) {
    status.Clear();
    Complain(options.file + ":" + std::to_string(host.LinesTaken()) + ": " +
             ErrorReportText(error.what()));
    return 1;
  }
  return 0;
}

struct RecordOptions {
  std::string file = kEventFileName;
  bool drags = false;
  double duration = 0;  // seconds; 0 until F9 or a signal
};

int Record(const RecordOptions& options, const DesktopOpener& open_desktop) {
  auto list = std::make_unique<EventList>();
  {
    // A file that is there keeps its encoding, as a loaded list does in the
    // window; a new one is written as the window writes a fresh list.
    EventList old;
    try {
      LoadEventFile(options.file, old);
      list->SetEncoding(old.Encoding());
    } catch (const TaviloError&) {
    }
  }
  const std::unique_ptr<DesktopInput> desktop = OpenDesktop(open_desktop, "record");
  if (!desktop) return 1;
  CommandLineHost host;
  Recorder recorder(list, *desktop, host);
  recorder.SetRecordDrags(options.drags);
  recorder.Button1Click();

  StatusLine status;
  const auto start = Clock::now();
  const auto interval = std::chrono::milliseconds(host.Timer1Interval());
  auto next_tick = start;
  while (host.Timer1Enabled() && !g_stop_signal) {
    next_tick += interval;
    std::this_thread::sleep_until(next_tick);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (options.duration > 0 && elapsed >= options.duration) break;
    recorder.Timer1Timer();
    if (status.Due()) {
      status.Show("recording " + Seconds(elapsed) + ", " + std::to_string(list->Count()) +
                  " lines; hold F9 to stop");
    }
  }
  status.Clear();
  try {
    SaveEventFile(options.file, *list);
  } catch (const TaviloError& error) {
    Complain(error.what());
    return 1;
  }
  return 0;
}

const char* EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Ansi:
      return "ANSI (Windows-1252, no byte-order mark)";
    case TextEncoding::Utf8:
      return "UTF-8";
    case TextEncoding::Utf16LE:
      return "UTF-16 LE";
    case TextEncoding::Utf16BE:
      return "UTF-16 BE";
  }
  return "";
}

int Info(const std::string& file) {
  auto list = std::make_unique<EventList>();
  if (!LoadForCommand(file, *list)) return 1;

  // The kind a line carries is the keyword found in it, as the player looks.
  std::vector<int> counts(std::size(kKeywords) + 1, 0);
  for (int i = 0; i < list->Count(); ++i) {
    const std::string line = NormalisedLine(list->Get(i));
    size_t kind = 0;
    while (kind < std::size(kKeywords) && line.find(kKeywords[kind]) == std::string::npos) ++kind;
    ++counts[kind];
  }

  DryDesktop desktop;
  CommandLineHost host;
  Player player(list, desktop, host);
  try {
    player.Button2Click();
  } catch (const TaviloError& error) {
    Complain(file + ":" + std::to_string(host.LinesTaken()) + ": " + ErrorReportText(error.what()));
    return 1;
  }

  std::printf("file: %s\n", file.c_str());
  std::printf("encoding: %s\n", EncodingName(list->Encoding()));
  std::printf("lines: %d\n", list->Count());
  for (size_t kind = 0; kind < std::size(kKeywords); ++kind) {
    if (counts[kind] > 0) std::printf("  %s: %d\n", kKeywords[kind], counts[kind]);
  }
  if (counts.back() > 0) std::printf("  without a keyword: %d\n", counts.back());
  std::printf("playback time: %llu ms\n", static_cast<unsigned long long>(desktop.waited));
  if (desktop.placed) {
    std::printf("positions: %d:%d to %d:%d\n", desktop.low.x, desktop.low.y, desktop.high.x,
                desktop.high.y);
  } else {
    std::printf("positions: none\n");
  }
  return 0;
}

}  // namespace

int RunCommandLine(int argc, char** argv, const DesktopOpener& open_desktop) {
  CLI::App app(
      "Records what you do with the mouse as lines of text and plays them back.\n"
      "Without a command, tavilo opens its window.",
      "tavilo");
  app.set_version_flag("--version", TAVILO_VERSION);
  app.require_subcommand(1, 1);
  app.footer(
      "FILE is events.txt in the current folder unless given.\n"
      "Exit status: 0 done, 1 the job failed, 2 a usage error.");

  PlayOptions play;
  CLI::App* play_command = app.add_subcommand(
      "play",
      "Play a recording: the pointer retraces it, clicks and drags land where they were made, "
      "pauses keep the rhythm. Hold F6 or press Ctrl+C to stop.");
  play_command->add_option("FILE", play.file, "the recording to play");
  CLI::Option* repeat =
      play_command->add_option("--repeat", play.repeat, "play it N times, back to back")
          ->type_name("N")
          ->check(CLI::PositiveNumber);
  play_command->add_flag("--cycle", play.cycle, "play it over and over, 5 seconds apart, until F6")
      ->excludes(repeat);
  play_command->add_flag("--skip-moves", play.skip_moves, "leave out the pointer's moves");
  play_command->add_flag("--skip-clicks", play.skip_clicks,
                         "leave out the clicks, presses and releases");
  play_command
      ->add_option("--speed", play.speed, "play X times as fast (0.1 to 100): every wait / X")
      ->type_name("X")
      ->check(CLI::Range(0.1, 100.0));

  RecordOptions record;
  CLI::App* record_command = app.add_subcommand(
      "record",
      "Record the mouse every 10 ms until you hold F9 (or press Ctrl+C, or the duration is "
      "over), then save the recording, replacing FILE safely.");
  record_command->add_option("FILE", record.file, "where to save the recording");
  record_command->add_flag("--drags", record.drags,
                           "record a press moved 4 pixels or more while held as a drag "
                           "(press and release lines) instead of a click");
  record_command->add_option("--duration", record.duration, "stop after this many seconds")
      ->type_name("SECONDS")
      ->check(CLI::PositiveNumber);

  std::string info_file = kEventFileName;
  CLI::App* info_command = app.add_subcommand(
      "info",
      "Describe a recording without playing it: its encoding, its lines of each kind, its "
      "playback time and where the pointer goes; fails on a line that would stop a playback.");
  info_command->add_option("FILE", info_file, "the recording to describe");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    if (argc > 1 && argv[1][0] != '-' && app.get_subcommands().empty()) {
      Complain(std::string("unknown command '") + argv[1] + "'");
    } else {
      Complain(error.what());
    }
    std::fprintf(stderr, "Run 'tavilo --help' for usage.\n");
    return 2;
  }

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  if (*play_command) return Play(play, open_desktop);
  if (*record_command) return Record(record, open_desktop);
  return Info(info_file);
}

}  // namespace tavilo
