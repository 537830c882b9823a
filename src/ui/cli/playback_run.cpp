#include "ui/cli/playback_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/tavilo_error.h"
#include "input/forwarding_desktop.h"
#include "player/play_event_line.h"
#include "script/event_text_reader.h"
#include "script/file_access.h"
#include "ui/cli/command_messages.h"
#include "ui/cli/console.h"
#include "ui/cli/line_reports.h"
#include "ui/cli/option_checks.h"
#include "ui/cli/status_line.h"
#include "ui/missed_look_file.h"

namespace tavilo {
namespace {

// The text of the 1-based `line` of `list`; nothing beyond it.
std::string_view TextOf(const EventList& list, int line) {
  return line >= 1 && line <= list.Count() ? list.Get(line - 1) : std::string_view();
}

// The desktop as a command-line run sees it: waits are divided by the speed
// and taken in short slices, and after each slice it checks for a stop: the
// stop key held or pressed since the run began (however short the press),
// or a stop signal. Presses of the stop key that the recording itself types
// are the run's own and stop nothing. On a stop the wait ends at once and the
// player is asked to stop, so a long pause or the cycle gap ends within a
// slice.
class StoppableDesktop : public ForwardingDesktop {
 public:
  StoppableDesktop(DesktopInput& input, double speed, const KeyName& stop_key)
      : ForwardingDesktop(input), speed_(speed) {
    if (DesktopSensing* sensing = input_.Sensing()) presses_ = sensing->KeyState(stop_key).presses;
  }

  // The stop key as the user works it (the player's StopKeyState); set
  // before the run begins.
  std::function<PressState()> stop_key_state;
  // Called once, when a stop is first seen during a wait.
  std::function<void()> on_stop;
  // Whether a wait has seen a stop.
  bool Stopped() const { return stopped_; }

  void Sleep(uint64_t milliseconds) override {
    SleepSliced(static_cast<uint64_t>(std::llround(static_cast<double>(milliseconds) / speed_)));
  }
  // Waiting for a window or between passes is not the recording's time:
  // never scaled.
  void SleepRealTime(uint64_t milliseconds) override { SleepSliced(milliseconds); }

  // Checks for a stop now (where no wait does); whether one was seen, now or
  // before.
  bool CheckForStop() {
    if (stopped_) return true;
    // A desktop may count only the lowest bit of the presses.
    const PressState state = stop_key_state();
    if (!StopSignalled() && !state.held && ((state.presses ^ presses_) & 1) == 0) return false;
    stopped_ = true;
    if (on_stop) on_stop();
    return true;
  }

 private:
  static constexpr uint64_t kSlice = 20;

  void SleepSliced(uint64_t left) {
    while (left > 0 && !stopped_) {
      const uint64_t slice = std::min(left, kSlice);
      input_.Sleep(slice);
      left -= slice;
      CheckForStop();
    }
  }

  double speed_;
  uint32_t presses_ = 0;  // the user's, when the run began
  bool stopped_ = false;
};

// The wait of each line as the player makes it (p + 10 for a pause line),
// summed from each line to the end. The sums stop at the first line whose
// pause cannot be read: the run ends there.
std::vector<uint64_t> WaitsFromEachLine(const EventList& list) {
  std::vector<uint64_t> waits(static_cast<size_t>(list.Count()), 0);
  for (int i = 0; i < list.Count(); ++i) {
    const LineSteps steps = list.Steps(i);
    const bool fails = std::any_of(steps.begin(), steps.end(), [](const LineStep& step) {
      return step.failed && step.action == StepAction::Wait;
    });
    if (fails) {
      waits.resize(static_cast<size_t>(i));
      break;
    }
    waits[i] = WaitOf(steps);
  }
  std::vector<uint64_t> from(static_cast<size_t>(list.Count()) + 1, 0);
  for (size_t i = waits.size(); i-- > 0;) from[i] = from[i + 1] + waits[i];
  return from;
}

// How a run ends early: "stopped at line 2 of 3 (F6)", "stopped before line
// 1 (Ctrl+C)"; `of` tells the lines there are, when they are known.
std::string StoppedText(uint64_t line, const std::string& of, const PlaybackSettings& settings) {
  const std::string why = StopSignalled() ? StopSignalName() : settings.stop_key_name;
  return (line == 0 ? std::string("stopped before line 1")
                    : "stopped at line " + std::to_string(line)) +
         of + " (" + why + ")";
}

// "played FILE: 3 lines, 2 passes".
std::string PlayedText(const std::string& file, uint64_t lines, int passes) {
  return "played " + file + ": " + std::to_string(lines) + (lines == 1 ? " line, " : " lines, ") +
         std::to_string(passes) + (passes == 1 ? " pass" : " passes");
}

// How the status line says to stop a run: by the stop key where the desktop
// lets it be read, else by Ctrl+C.
std::string StopHint(DesktopInput& desktop, const PlaybackSettings& settings) {
  return desktop.Sensing() != nullptr ? "hold " + settings.stop_key_name + " to stop"
                                      : "Ctrl+C to stop";
}

// Says once, where the stop key cannot be read, how else a run stops.
void SayHowToStop(DesktopInput& desktop, const PlaybackSettings& settings) {
  if (desktop.Sensing() != nullptr) return;
  Complain(settings.stop_key_name +
           " cannot stop a playback on this desktop, which lets no program read the keys: "
           "stop it with Ctrl+C, by closing the terminal, or with tavilo stop");
}

// Whether any line of the list does something when played.
bool PlaysAnything(const EventList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    if (!list.Steps(i).empty()) return true;
  }
  return false;
}

// What every command-line run shares: the stop, wired from the desktop's
// waits and from stop signals to the player; the picture of a look that did
// not show, kept in a file; and the closing words.
class CommandLineRun : protected PlaybackReport {
 protected:
  CommandLineRun(DesktopInput& desktop, const EventList& list, const PlaybackSettings& settings)
      : settings_(settings),
        input_(desktop, settings.speed, *settings.options.stop_key),
        player_(list, input_, *this),
        stop_hint_(StopHint(desktop, settings)) {
    input_.stop_key_state = [this] { return player_.StopKeyState(); };
    input_.on_stop = [this] { player_.RequestStop(); };
  }

  // A stop signal asks the player to stop before its next line.
  void BetweenLines() override {
    if (StopSignalled()) player_.RequestStop();
  }
  std::string KeepMissedLook(const RgbImage& recorded_then_shown) override {
    return KeepMissedLookFile(recorded_then_shown);
  }
  // Notes a run that the stop key or a stop request ended.
  void NoteStop(PlaybackEnd why) {
    if (why == PlaybackEnd::StopKey || why == PlaybackEnd::StopRequest) stopped_ = true;
  }
  // The closing words: where the run stopped (at `line`, followed by `of`),
  // or else `finished`.
  void SayEnd(uint64_t line, const std::string& of, const std::string& finished) {
    status_.Clear();
    Complain(stopped_ ? StoppedText(line, of, settings_) : finished);
  }
  // The closing words of a failure; the exit status.
  int SayFailure(const std::string& text) {
    status_.Clear();
    Complain(text);
    return 1;
  }

  const PlaybackSettings& settings_;
  StoppableDesktop input_;
  Player player_;
  const std::string stop_hint_;
  StatusLine status_;
  bool stopped_ = false;
  LineFailure failure_;
};

// A run of passes, and what it tells on the status line.
class PlaybackRun : private CommandLineRun {
 public:
  PlaybackRun(DesktopInput& desktop, const EventList& list, const std::string& file,
              const PlaybackSettings& settings, const Passes& passes, std::string status_prefix)
      : CommandLineRun(desktop, list, settings),
        status_prefix_(std::move(status_prefix)),
        list_(list),
        file_(file),
        passes_(passes) {
    waits_ = WaitsFromEachLine(list_);
    PlayOptions options = settings_.options;
    options.cycle = passes_.until_stopped;
    options.repeat = passes_.count;
    options.for_seconds = passes_.seconds;
    options.gap_milliseconds = static_cast<uint64_t>(std::llround(passes_.gap_seconds * 1000));
    player_.SetOptions(options);
  }

  int Run() {
    // Passes of nothing would follow each other as fast as they can.
    if (!PlaysAnything(list_)) {
      Complain("nothing to play in " + file_);
      return 0;
    }
    LinesOfNoKind no_kind;
    for (int i = 0; i < list_.Count(); ++i)
      no_kind.Note(list_.Line(i), static_cast<uint64_t>(i) + 1);
    no_kind.Say(file_);
    if (input_.Sensing() != nullptr && TypesKey(list_, *settings_.options.stop_key)) {
      Complain(file_ + " types the stop key " + settings_.stop_key_name +
               " itself; its own presses do not stop the playback");
    }
    start_ = std::chrono::steady_clock::now();
    try {
      player_.Play();
    } catch (const TaviloError&) {
      return SayFailure(failure_.Text(file_));
    }
    SayEnd(static_cast<uint64_t>(taken_), " of " + std::to_string(list_.Count()),
           PlayedText(file_, static_cast<uint64_t>(list_.Count()), pass_count_));
    return 0;
  }

 private:
  double Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  // PlaybackReport
  void PassStarted(int) override {
    ++pass_count_;
    line_ = 1;
    taken_ = 0;
  }
  void LineTaken(int index, std::string_view) override {
    line_ = index + 1;
    taken_ = line_;
    ShowProgress(false);
  }
  // A pass may wait nowhere (no pause line), so each end checks for a stop
  // itself.
  void PassEnded(int) override { input_.CheckForStop(); }
  void GapStarted(uint64_t) override { ShowProgress(true); }
  void BetweenLines() override {
    CommandLineRun::BetweenLines();
    if (awaited_) {
      awaited_ = false;
      return;
    }
    ShowProgress(false);
  }
  void WindowAwaited(std::string_view title, std::string_view window_class,
                     double seconds_left) override {
    Awaiting("the window \"" + std::string(title) + "\" (" + std::string(window_class) + ")",
             seconds_left);
  }
  void LookAwaited(int32_t x, int32_t y, double seconds_left) override {
    Awaiting("what was under the press at " + std::to_string(x) + ":" + std::to_string(y),
             seconds_left);
  }
  // "line N: waiting for WHAT, S left; HINT", when the status line is due.
  void Awaiting(const std::string& what, double seconds_left) {
    awaited_ = true;
    if (!status_.Due()) return;
    status_.Show(status_prefix_ + "line " + std::to_string(line_) + ": waiting for " + what + ", " +
                 Seconds(std::max(0.0, seconds_left)) + " left; " + stop_hint_);
  }
  void LooksNotAwaited() override { Complain(kLooksNotAwaitedText); }
  void PlaybackStopped(PlaybackEnd why, int line, std::string_view message) override {
    failure_.Note(why, static_cast<uint64_t>(line), message, TextOf(list_, line));
    // The line the run was in: the last one taken (all of them in the gap
    // after a pass).
    NoteStop(why);
  }

  // "pass 2 of 5", "pass 2, 0:14:20 left" or "pass 2"; `done` goes after
  // the pass ("pass 2 of 5 done").
  std::string PassText(const char* done = "") const {
    std::string text = "pass " + std::to_string(pass_count_);
    if (passes_.seconds <= 0 && !passes_.until_stopped && passes_.count > 1) {
      text += " of " + std::to_string(passes_.count);
    }
    text += done;
    if (passes_.seconds > 0) {
      const auto left =
          static_cast<long long>(std::ceil(std::max(0.0, passes_.seconds - Elapsed())));
      char clock[48];
      std::snprintf(clock, sizeof clock, "%lld:%02lld:%02lld", left / 3600, left / 60 % 60,
                    left % 60);
      text += std::string(", ") + clock + " left";
    }
    return text;
  }
  void ShowProgress(bool gap) {
    if (!status_.Due() && !gap) return;
    if (gap) {
      status_.Show(status_prefix_ + PassText(" done") + ", next in " +
                   Seconds(passes_.gap_seconds) + "; " + stop_hint_);
      return;
    }
    const size_t from = std::min(static_cast<size_t>(line_ - 1), waits_.size() - 1);
    status_.Show(status_prefix_ + PassText() + ", line " + std::to_string(line_) + " of " +
                 std::to_string(list_.Count()) + ", " +
                 Seconds(static_cast<double>(waits_[from]) / settings_.speed / 1000.0) +
                 " left in the pass; " + stop_hint_);
  }

  const std::string status_prefix_;
  const EventList& list_;
  const std::string& file_;
  const Passes& passes_;
  std::vector<uint64_t> waits_;
  std::chrono::steady_clock::time_point start_{};
  int pass_count_ = 0;
  int line_ = 1;
  int taken_ = 0;         // lines taken in this pass
  bool awaited_ = false;  // the status line tells of the window awaited
};

// One pass over a stream (the standard input, a pipe), played a part at a
// time as it is read, so that a stream of any length takes bounded memory.
// Reading waits while a part plays.
class StreamRun : private CommandLineRun {
 public:
  // The part is made before the run that plays it.
  StreamRun(DesktopInput& desktop, const std::string& file, const PlaybackSettings& settings,
            EventList& part)
      : CommandLineRun(desktop, part, settings), file_(file), part_(part) {
    player_.SetOptions(settings_.options);
  }

  int Run() {
    struct Ended {};  // a stop in a part: nothing more is read
    EventTextReader reader([&](std::string_view line) {
      part_.Add(line);
      no_kind_.Note(part_.Line(part_.Count() - 1), offset_ + static_cast<uint64_t>(part_.Count()));
      plays_ = plays_ || !part_.Steps(part_.Count() - 1).empty();
      if (part_.Count() >= kPartLines && !PlayPart(false)) throw Ended();
    });
    reader.LimitLines(EventTextReader::kLongestStreamedLine);
    try {
      ReadFileInPieces(
          file_, [&reader](std::string_view piece) { reader.Feed(piece); },
          [] { return StopSignalled(); });
      reader.Finish();
      PlayPart(true);
    } catch (const Ended&) {
    } catch (const TaviloError& error) {
      return SayFailure(failed_ ? failure_.Text(file_) : file_ + ": " + error.what());
    }
    status_.Clear();
    no_kind_.Say(file_);
    SayEnd(line_, "", plays_ ? PlayedText(file_, offset_, 1) : "nothing to play in " + file_);
    return 0;
  }

 private:
  static constexpr int kPartLines = 4096;

  // Plays the lines read since the last part; false when the run stopped.
  bool PlayPart(bool last) {
    player_.PlayPart(first_, last);
    first_ = false;
    offset_ += static_cast<uint64_t>(part_.Count());
    part_.Clear();
    return !player_.StopRequested();
  }

  // PlaybackReport
  void PassStarted(int) override {}
  void LineTaken(int index, std::string_view) override {
    line_ = offset_ + static_cast<uint64_t>(index) + 1;
    if (status_.Due()) {
      status_.Show("line " + std::to_string(line_) + " played; " + stop_hint_);
    }
  }
  void PlaybackStopped(PlaybackEnd why, int line, std::string_view message) override {
    if (why == PlaybackEnd::Failed) {
      failed_ = true;
      failure_.Note(why, offset_ + static_cast<uint64_t>(line), message, TextOf(part_, line));
    }
    NoteStop(why);
  }

  const std::string& file_;
  EventList& part_;
  bool first_ = true;
  bool plays_ = false;   // a line with a step was read
  uint64_t offset_ = 0;  // lines of the parts played before this one
  uint64_t line_ = 0;    // the last line taken
  bool failed_ = false;
  LinesOfNoKind no_kind_;
};

}  // namespace

int PlayStream(DesktopInput& desktop, const std::string& file, const PlaybackSettings& settings) {
  const StoppableByCommand stoppable;
  SayHowToStop(desktop, settings);
  EventList part;
  StreamRun run(desktop, file, settings, part);
  return run.Run();
}

void AddPlaybackOptions(CLI::App& play, PlaybackSettings& settings) {
  PlayOptions& options = settings.options;
  play.add_flag("--skip-moves", options.skip_moves,
                "leave out the pointer's moves (MOTION lines too)");
  play.add_flag("--skip-clicks", options.skip_clicks,
                "leave out the clicks, presses and releases, the wheels and the side buttons");
  play.add_flag("--skip-keys", options.skip_keys, "leave out the keys");
  play.add_option(
          "--stop-key", settings.stop_key_name,
          std::string("the key that stops the playback (default ") + PlaybackStopKey().name + ")")
      ->type_name("NAME")
      ->check(StopKeyProblem, "a key name");
  play.add_option("--speed", settings.speed, "play X times as fast (0.1 to 100): every wait / X")
      ->type_name("X")
      ->check(SpeedProblem, "X");
  CLI::Option* ignore = play.add_flag_callback(
      "--ignore-windows", [&options] { options.follow_windows = false; },
      "play every place as recorded, not moved with the window it was made in");
  play.add_option("--window-timeout", options.window_timeout_seconds,
                  "wait up to this long for a recording's window to open (default " +
                      Figure(kDefaultWindowTimeoutSeconds) + ")")
      ->type_name("SECONDS")
      ->check(WaitProblem, "SECONDS")
      ->excludes(ignore);
  CLI::Option* blind = play.add_flag_callback(
      "--ignore-looks", [&options] { options.await_looks = false; },
      "press where the lines say, without waiting for what the screen showed there (LOOK lines)");
  play.add_option("--look-radius", options.look_radius,
                  "look for what was under a press up to PIXELS from its place either way "
                  "(default " +
                      std::to_string(kDefaultLookRadius) + ")")
      ->type_name("PIXELS")
      ->transform(WholeNumber(RadiusProblem, "PIXELS"))
      ->excludes(blind);
  play.add_option("--look-timeout", options.look_timeout_seconds,
                  "wait up to this long for what was under a press to show (default " +
                      Figure(kDefaultLookTimeoutSeconds) + ", never scaled by --speed)")
      ->type_name("SECONDS")
      ->check(WaitProblem, "SECONDS")
      ->excludes(blind);
  CLI::Option* jitter =
      play.add_option("--jitter", settings.jitter_percent,
                      "vary each pause line's wait w at random within w +/- PCT % (the order "
                      "of the lines stays); the seed in use is said")
          ->type_name("PCT")
          ->check(JitterProblem, "PCT");
  play.add_option_function<std::string>(
          "--seed",
          [&settings](const std::string& text) {
            settings.options.seed = std::stoull(text);
            settings.seed_given = true;
          },
          "the seed of --jitter's draws: the same seed, the same waits")
      ->type_name("N")
      ->check(SeedProblem, "N")
      ->needs(jitter);
}

void SettlePlaybackSettings(PlaybackSettings& settings, bool draw_seed) {
  settings.options.stop_key = FindKeyName(settings.stop_key_name);
  settings.options.jitter = settings.jitter_percent / 100.0;
  if (settings.jitter_percent <= 0 || (!settings.seed_given && !draw_seed)) return;
  if (!settings.seed_given) {
    std::random_device device;
    settings.options.seed = (uint64_t{device()} << 32) ^ device();
  }
  Complain("pauses vary by up to " + Figure(settings.jitter_percent) + " %, seed " +
           std::to_string(settings.options.seed));
}

int PlayPasses(DesktopInput& desktop, const EventList& list, const std::string& file,
               const PlaybackSettings& settings, const Passes& passes,
               const std::string& status_prefix) {
  const StoppableByCommand stoppable;
  SayHowToStop(desktop, settings);
  PlaybackRun run(desktop, list, file, settings, passes, status_prefix);
  return run.Run();
}

}  // namespace tavilo
