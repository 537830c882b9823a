#include "player/player.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "input/key_names.h"
#include "player/play_event_line.h"

namespace tavilo {
namespace {

constexpr uint64_t kEmptyCycleGapSlice = 50;

}  // namespace

void Player::SetOptions(const PlayOptions& options) {
  if (options.jitter != options_.jitter || options.seed != options_.seed) {
    held_.SetJitter(PauseJitter(std::clamp(options.jitter, 0.0, 1.0), options.seed));
  }
  options_ = options;
}

void Player::ReleaseHeld() {
  held_.ReleaseAll();
  held_.Settle();
}

void Player::Play() {
  // What the desktop holds back goes out at the end, however the run ends.
  const ReleaseAtTheEnd release{*this};
  started_ = std::chrono::steady_clock::now();
  held_.SetStopKey(options_.stop_key);
  // Passes follow each other in a loop, so a long cycling run keeps a flat
  // stack.
  int pass = 1;
  while (RunPass(pass) == PassEnd::AnotherPass) ++pass;
}

// A stop key that the run's own lines hold down is not the user's.
bool Player::StopKeyHeld() {
  held_.SetStopKey(options_.stop_key);
  return held_.KeyState(*options_.stop_key).held;
}

double Player::Elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

bool Player::AnotherPass(int pass) const {
  if (options_.cycle) return true;
  if (options_.for_seconds > 0) return Elapsed() < options_.for_seconds;
  return pass < options_.repeat;
}

void Player::Stop(int line) {
  stop_reported_ = true;
  const bool key = !stop_requested_;
  stop_requested_ = true;
  report_.PlaybackStopped(key ? PlaybackEnd::StopKey : stop_why_, line, {});
}

void Player::PlayPart(bool first, bool last) {
  ReleaseAtTheEnd release{*this};
  if (first) StartPass(1);
  if (PlayLines() != LinesEnd::Played) return;
  if (last) {
    report_.PlaybackStopped(PlaybackEnd::ListEnd, list_.Count(), {});
  } else {
    release.going_on = true;
  }
}

void Player::StartPass(int pass) {
  report_.PassStarted(pass);
  window_.Forget();
  looks_.Forget();
  stop_requested_ = false;
  stop_why_ = PlaybackEnd::StopRequest;
  stop_reported_ = false;
}

Player::LinesEnd Player::PlayLines() {
  const int count = list_.Count();
  for (int i = 0; i < count; ++i) {
    report_.BetweenLines();
    if (stop_requested_ && stop_why_ == PlaybackEnd::ListReleased) {
      report_.PlaybackStopped(PlaybackEnd::ListReleased, i, {});
      return LinesEnd::Released;
    }
    if (stop_requested_ || StopKeyHeld()) {
      Stop(i);
      return LinesEnd::Stopped;
    }
    bool played = false;
    try {
      played = PlayLine(i);
    } catch (const std::exception& error) {
      report_.PlaybackStopped(PlaybackEnd::Failed, i + 1, error.what());
      throw;
    }
    if (played) continue;
    // Stopped while its window was awaited: the line was being played.
    if (stop_why_ == PlaybackEnd::ListReleased && stop_requested_) {
      report_.PlaybackStopped(PlaybackEnd::ListReleased, i + 1, {});
      return LinesEnd::Released;
    }
    Stop(i + 1);
    return LinesEnd::Stopped;
  }
  return LinesEnd::Played;
}

Player::PassEnd Player::RunPass(int pass) {
  StartPass(pass);
  const int count = list_.Count();
  const LinesEnd end = PlayLines();
  if (end == LinesEnd::Released) return PassEnd::Finished;
  if (end == LinesEnd::Played) report_.PassEnded(pass);

  // A stop asked for at the end of the last pass is still a stop.
  const bool another = AnotherPass(pass);
  const uint64_t gap = options_.gap_milliseconds;
  const bool gap_reaches_the_end =
      options_.for_seconds > 0 &&
      Elapsed() + static_cast<double>(gap) / 1000.0 >= options_.for_seconds;
  if (!another || gap_reaches_the_end) {
    if (stop_reported_) return PassEnd::Finished;
    if (stop_requested_ && stop_why_ == PlaybackEnd::StopRequest) {
      Stop(count);
    } else {
      report_.PlaybackStopped(PlaybackEnd::ListEnd, count, {});
    }
    return PassEnd::Finished;
  }
  if (count == 0) return WaitEmptyCycleGap();
  // The gap follows every pass, also one that was stopped.
  if (gap > 0) {
    report_.GapStarted(gap);
    WaitGap(gap);
  }
  if (!stop_requested_) return PassEnd::AnotherPass;
  if (!stop_reported_) Stop(0);
  return PassEnd::Finished;
}

bool Player::PlayLine(int index) {
  held_.SetStopKey(options_.stop_key);
  report_.LineTaken(index, list_.Get(index));
  // Decided before any wait: the frontend may put another list in place,
  // or empty it, while the run waits for a window or a look.
  const StepSkips skips = SkipsOf(options_);
  const ReadLine listed = list_.Line(index);
  const auto may_wait = [&](const LineStep& step) {
    return step.action == StepAction::Window || step.action == StepAction::Look ||
           (options_.follow_windows && PressesIntoAWindow(step.action));
  };
  // A line that may wait is played from a copy of its own, read anew, so
  // nothing it plays afterwards points into a list that is gone.
  std::string text;
  std::vector<LineStep> steps;
  StepDetails details;
  ReadLine line = listed;
  if (std::any_of(listed.steps.begin(), listed.steps.end(), may_wait)) {
    text = listed.text;
    ReadEventLine(text, steps, details);
    line = {text, {steps.data(), steps.data() + steps.size()}, &details};
  }
  bool names_window = false;
  WindowStep window;
  bool presses = false;
  const LineStep* look = nullptr;
  bool presses_a_button = false;
  for (const LineStep& step : line.steps) {
    if (step.action == StepAction::Window && !step.failed) {
      names_window = true;
      window = WindowOf(line, step);
    }
    if (Skipped(step, skips)) continue;
    presses = presses || PressesIntoAWindow(step.action);
    if (step.action == StepAction::Look && !step.failed) look = &step;
    presses_a_button =
        presses_a_button || step.action == StepAction::Click || step.action == StepAction::Press;
  }
  const double window_timeout = options_.window_timeout_seconds;
  if (options_.follow_windows && names_window && !window_.Follow(window, window_timeout)) {
    return false;
  }
  if (options_.follow_windows && presses && !window_.Check(window_timeout)) return false;
  if (look != nullptr) {
    const LookWaiting::Search search{window_.Shift(),
                                     window_.Following() ? &window_.Found() : nullptr,
                                     options_.look_radius, options_.look_timeout_seconds};
    if (!looks_.Await(LookOf(line, *look), search)) return false;
  }
  PlaceShift shift = window_.Shift();
  // The press a look guards lands where its look was found.
  if (presses_a_button) {
    const PlaceShift found = looks_.TakeShift();
    shift = {Shifted(shift.dx, found.dx), Shifted(shift.dy, found.dy)};
  }
  // A bad WINDOW or LOOK line fails here, unless they are not followed.
  PlayEventLine(held_, line, skips, shift);
  return true;
}

bool Player::WaitSlice(uint32_t milliseconds) {
  report_.BetweenLines();
  if (stop_requested_ || StopKeyHeld()) return false;
  input_.SleepRealTime(milliseconds);
  return !stop_requested_;
}

// The gap is never the recording's time: it is not scaled.
void Player::WaitGap(uint64_t milliseconds) {
  input_.SleepRealTime(milliseconds);
}

// A pass over an empty list never reaches a line, so the gap itself lets the
// frontend in and ends the run on a stop, when cycling is turned off or when
// the list is released.
Player::PassEnd Player::WaitEmptyCycleGap() {
  for (uint64_t waited = 0; waited < options_.gap_milliseconds; waited += kEmptyCycleGapSlice) {
    WaitGap(kEmptyCycleGapSlice);
    report_.BetweenLines();
    if (stop_requested_ && stop_why_ == PlaybackEnd::ListReleased) {
      report_.PlaybackStopped(PlaybackEnd::ListReleased, 0, {});
      return PassEnd::Finished;
    }
    if (stop_requested_ || StopKeyHeld()) {
      Stop(0);
      return PassEnd::Finished;
    }
    if (!options_.cycle) {
      report_.PlaybackStopped(PlaybackEnd::ListEnd, 0, {});
      return PassEnd::Finished;
    }
  }
  return PassEnd::AnotherPass;
}

}  // namespace tavilo
