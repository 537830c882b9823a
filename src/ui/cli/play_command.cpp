#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/tavilo_error.h"
#include "player/play_event_line.h"
#include "player/player.h"
#include "script/event_file.h"
#include "ui/cli/command.h"
#include "ui/cli/command_support.h"
#include "ui/cli/console.h"

namespace tavilo {
namespace {

// The desktop as a command-line run sees it: waits are divided by the speed
// and taken in short slices, and after each slice it looks for a stop: the
// stop key held or pressed since the run began (however short the press),
// or a stop signal. Presses of the stop key that the recording itself types
// are the run's own and stop nothing. On a stop the wait ends at once and the
// player is asked to stop, so a long pause or the cycle gap ends within a
// slice.
class StoppableDesktop : public DesktopInput {
 public:
  StoppableDesktop(DesktopInput& input, double speed, const KeyName& stop_key)
      : input_(input), speed_(speed), stop_key_(stop_key) {
    presses_ = input_.KeyState(stop_key_).presses;
  }

  // Called once, when a stop is first seen during a wait.
  std::function<void()> on_stop;

  bool GetCursorPos(CursorPoint& point) override { return input_.GetCursorPos(point); }
  PressState ButtonState(int button) override { return input_.ButtonState(button); }
  // The stop key as the user works it: held only while the user holds it,
  // pressed only when the user pressed it.
  PressState KeyState(const KeyName& key) override {
    PressState state = input_.KeyState(key);
    if (&key == &stop_key_) {
      state.held = state.held && !own_held_;
      state.presses -= own_presses_;
    }
    return state;
  }
  void SetCursorPos(int32_t x, int32_t y) override { input_.SetCursorPos(x, y); }
  void InjectButton(int button, bool down) override { input_.InjectButton(button, down); }
  void Settle() override { input_.Settle(); }
  // The stop key's own presses are counted once the desktop has seen them.
  bool KeyEvent(std::string_view name, bool down) override {
    if (!input_.KeyEvent(name, down)) return false;
    if (FindKeyName(name) == &stop_key_) {
      input_.Settle();
      if (down && !own_held_) ++own_presses_;
      own_held_ = down;
    }
    return true;
  }
  void Wheel(bool horizontal, int32_t notches) override { input_.Wheel(horizontal, notches); }
  DesktopWindows* Windows() override { return input_.Windows(); }
  void Sleep(uint32_t milliseconds) override {
    SleepSliced(static_cast<uint32_t>(std::lround(milliseconds / speed_)));
  }
  // Waiting for a window is not the recording's time: never scaled.
  void SleepRealTime(uint32_t milliseconds) override { SleepSliced(milliseconds); }

 private:
  static constexpr uint32_t kSlice = 20;

  void SleepSliced(uint32_t left) {
    while (left > 0 && !stopped_) {
      const uint32_t slice = std::min(left, kSlice);
      input_.Sleep(slice);
      left -= slice;
      LookForStop();
    }
  }

  // A desktop may count only the lowest bit of the presses.
  void LookForStop() {
    const PressState state = KeyState(stop_key_);
    if (!StopSignalled() && !state.held && ((state.presses ^ presses_) & 1) == 0) return;
    stopped_ = true;
    if (on_stop) on_stop();
  }

  DesktopInput& input_;
  double speed_;
  const KeyName& stop_key_;
  uint32_t presses_ = 0;  // the user's, when the run began
  uint32_t own_presses_ = 0;
  bool own_held_ = false;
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

class PlayCommand : public Command, private PlaybackReport {
 public:
  CLI::App* Add(CLI::App& app) override {
    CLI::App* play = app.add_subcommand(
        "play",
        "Play a recording: the pointer retraces it, clicks and drags land where they were made, "
        "pauses keep the rhythm. Press F6 or Ctrl+C to stop; ends with what it played or where it "
        "stopped.");
    play->add_option("FILE", file_, "the recording to play")->check(NonEmptyName);
    CLI::Option* repeat = play->add_option("--repeat", repeat_, "play it N times, back to back")
                              ->type_name("N")
                              ->check(CountProblem, "N");
    play->add_flag("--cycle", options_.cycle, "play it over and over, 5 seconds apart, until F6")
        ->excludes(repeat);
    play->add_flag("--skip-moves", options_.skip_moves, "leave out the pointer's moves");
    play->add_flag("--skip-clicks", options_.skip_clicks,
                   "leave out the clicks, presses and releases, the wheels and the side buttons");
    play->add_flag("--skip-keys", options_.skip_keys, "leave out the keys");
    play->add_option("--stop-key", stop_key_name_, "the key that stops the playback (default F6)")
        ->type_name("NAME")
        ->check(StopKeyProblem, "a key name");
    play->add_option("--speed", speed_, "play X times as fast (0.1 to 100): every wait / X")
        ->type_name("X")
        ->check(SpeedProblem, "X");
    CLI::Option* ignore =
        play->add_flag("--ignore-windows", ignore_windows_,
                       "play every place as recorded, not moved with the window it was made in");
    play->add_option("--window-timeout", options_.window_timeout_seconds,
                     "wait up to this long for a recording's window to open (default 10)")
        ->type_name("SECONDS")
        ->check(WaitProblem, "SECONDS")
        ->excludes(ignore);
    return play;
  }

  int Run(const DesktopOpener& open_desktop) override {
    options_.stop_key = FindKeyName(stop_key_name_);
    options_.follow_windows = !ignore_windows_;
    if (!LoadForCommand(file_, list_)) return 1;
    const std::unique_ptr<DesktopInput> desktop = OpenDesktop(open_desktop, "play");
    if (!desktop) return 1;
    input_ = std::make_unique<StoppableDesktop>(*desktop, speed_, *options_.stop_key);
    waits_ = WaitsFromEachLine(list_);
    if (TypesKey(list_, *options_.stop_key)) {
      Complain(file_ + " types the stop key " + stop_key_name_ +
               " itself; its own presses do not stop the playback");
    }

    player_ = std::make_unique<Player>(list_, *input_, static_cast<PlaybackReport&>(*this));
    input_->on_stop = [this] { player_->RequestStop(); };
    player_->SetOptions(options_);
    try {
      const int runs = options_.cycle ? 1 : repeat_;
      for (int run = 0; run < runs && !player_->StopRequested(); ++run) player_->Play();
    } catch (const TaviloError&) {
      status_.Clear();
      Complain(failure_.Text(file_));
      return 1;
    }
    status_.Clear();
    if (stopped_) {
      const std::string why = StopSignalled() ? StopSignalName() : stop_key_name_;
      Complain((taken_ == 0 ? std::string("stopped before line 1")
                            : "stopped at line " + std::to_string(taken_)) +
               " of " + std::to_string(list_.Count()) + " (" + why + ")");
    } else {
      Complain("played " + file_ + ": " + std::to_string(list_.Count()) +
               (list_.Count() == 1 ? " line, " : " lines, ") + std::to_string(passes_) +
               (passes_ == 1 ? " pass" : " passes"));
    }
    return 0;
  }

 private:
  // PlaybackReport
  void PassStarted(int) override {
    ++passes_;
    line_ = 1;
    taken_ = 0;
  }
  void LineTaken(int index, std::string_view) override {
    line_ = index + 1;
    taken_ = line_;
    ShowProgress();
  }
  void BetweenLines() override {
    if (StopSignalled()) player_->RequestStop();
    if (awaited_) {
      awaited_ = false;
      return;
    }
    ShowProgress();
  }
  void WindowAwaited(std::string_view title, std::string_view window_class,
                     double seconds_left) override {
    awaited_ = true;
    if (!status_.Due()) return;
    status_.Show("line " + std::to_string(line_) + ": waiting for the window \"" +
                 std::string(title) + "\" (" + std::string(window_class) + "), " +
                 Seconds(std::max(0.0, seconds_left)) + " left; hold " + stop_key_name_ +
                 " to stop");
  }
  void PlaybackStopped(PlaybackEnd why, int line, std::string_view message) override {
    failure_.Note(why, line, message);
    // The line the run was in: the last one taken (all of them in the gap
    // after a pass).
    if (why == PlaybackEnd::StopKey || why == PlaybackEnd::StopRequest) stopped_ = true;
  }

  void ShowProgress() {
    if (!status_.Due()) return;
    const size_t from = std::min(static_cast<size_t>(line_ - 1), waits_.size() - 1);
    status_.Show("pass " + std::to_string(passes_) + ", line " + std::to_string(line_) + " of " +
                 std::to_string(list_.Count()) + ", " +
                 Seconds(static_cast<double>(waits_[from]) / speed_ / 1000.0) +
                 " left in the pass; hold " + stop_key_name_ + " to stop");
  }

  std::string file_ = kEventFileName;
  int repeat_ = 1;
  double speed_ = 1.0;
  bool ignore_windows_ = false;
  bool awaited_ = false;  // the status line tells of the window awaited
  PlayOptions options_;
  std::string stop_key_name_ = "F6";
  EventList list_;
  std::vector<uint64_t> waits_;
  std::unique_ptr<StoppableDesktop> input_;
  std::unique_ptr<Player> player_;
  StatusLine status_;
  int passes_ = 0;
  int line_ = 1;
  int taken_ = 0;  // lines taken in this pass
  bool stopped_ = false;
  LineFailure failure_;
};

}  // namespace

std::unique_ptr<Command> MakePlayCommand() {
  return std::make_unique<PlayCommand>();
}

}  // namespace tavilo
