#include "player/player.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>

#include "base/png_image.h"
#include "base/tavilo_error.h"
#include "input/key_names.h"
#include "player/look_match.h"
#include "player/play_event_line.h"
#include "player/window_match.h"
#include "script/file_access.h"
#include "script/look_data.h"

namespace tavilo {
namespace {

constexpr uint64_t kEmptyCycleGapSlice = 50;
constexpr uint32_t kActivationSlice = 10;

// What lands in the window under the pointer or with the focus, and so
// must not land in another: not moves, not releases.
bool PressesIntoAWindow(StepAction action) {
  switch (action) {
    case StepAction::Click:
    case StepAction::Press:
    case StepAction::Wheel:
    case StepAction::HorizontalWheel:
    case StepAction::KeyDown:
    case StepAction::Look:  // looked for in the window where it is now
      return true;
    case StepAction::Wait:
    case StepAction::Move:
    case StepAction::Release:
    case StepAction::KeyUp:
    case StepAction::Window:
      break;
  }
  return false;
}

int32_t Difference(int32_t now, int32_t then) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{now} - then, INT32_MIN, INT32_MAX));
}

// The look beside what the screen showed at its place (grey where the
// screen was not read), for a person to see why a run stopped.
RgbImage SideBySide(const RgbImage& look, const RgbImage& area, int32_t at_x, int32_t at_y) {
  constexpr int32_t kGap = 4;
  RgbImage both;
  both.Resize(look.width * 2 + kGap, look.height);
  std::fill(both.pixels.begin(), both.pixels.end(), 128);
  for (int32_t y = 0; y < look.height; ++y) {
    for (int32_t x = 0; x < look.width; ++x) {
      std::copy(look.At(x, y), look.At(x, y) + 3, both.At(x, y));
      const int32_t ax = at_x + x;
      const int32_t ay = at_y + y;
      if (ax >= 0 && ay >= 0 && ax < area.width && ay < area.height) {
        std::copy(area.At(ax, ay), area.At(ax, ay) + 3, both.At(look.width + kGap + x, y));
      }
    }
  }
  return both;
}

std::string NoWindowMessage(const std::string& title, const std::string& window_class,
                            double seconds) {
  char figure[32];
  std::snprintf(figure, sizeof figure, "%g", seconds);
  return "no window \"" + title + "\" (" + window_class + ") appeared within " + figure + " s";
}

// A wait for a window or a look, timed by the real clock and by the waits
// counted, so that a desktop whose sleeps do not really wait (a test's)
// still times out.
class WaitDeadline {
 public:
  explicit WaitDeadline(double seconds)
      : seconds_(std::max(0.0, seconds)),
        milliseconds_(static_cast<uint64_t>(std::llround(seconds_ * 1000))),
        start_(std::chrono::steady_clock::now()) {}
  double Seconds() const { return seconds_; }
  uint64_t Waited() const { return waited_; }
  void Wait(uint64_t milliseconds) { waited_ += milliseconds; }
  bool Passed() const {
    return waited_ >= milliseconds_ ||
           std::chrono::steady_clock::now() - start_ >= std::chrono::milliseconds(milliseconds_);
  }
  double SecondsLeft() const {
    return seconds_ -
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  double seconds_;
  uint64_t milliseconds_;
  std::chrono::steady_clock::time_point start_;
  uint64_t waited_ = 0;
};

}  // namespace

void Player::ButtonTracker::InjectButton(int button, bool down) {
  input_.InjectButton(button, down);
  const auto held = std::find(buttons_down_.begin(), buttons_down_.end(), button);
  if (down && held == buttons_down_.end()) buttons_down_.push_back(button);
  if (!down && held != buttons_down_.end()) buttons_down_.erase(held);
}

// The stop key typed by a line must be seen as the run's own before the stop
// key is next looked at.
bool Player::ButtonTracker::KeyEvent(std::string_view name, bool down) {
  if (!input_.KeyEvent(name, down)) return false;
  const bool stop_key = stop_key_ != nullptr && FindKeyName(name) == stop_key_;
  if (stop_key) input_.Settle();
  if (down) {
    if (keys_down_.Press(name) && stop_key) ++own_presses_;
  } else {
    keys_down_.Release(name);
  }
  return true;
}

void Player::ButtonTracker::SetStopKey(const KeyName* key) {
  if (key != stop_key_) own_presses_ = 0;
  stop_key_ = key;
}

PressState Player::ButtonTracker::KeyState(const KeyName& key) {
  // A desktop that cannot be read has no stop key.
  DesktopSensing* sensing = input_.Sensing();
  PressState state = sensing != nullptr ? sensing->KeyState(key) : PressState{};
  if (&key == stop_key_) {
    state.held = state.held && !Holds(key);
    state.presses -= own_presses_;
  }
  return state;
}

bool Player::ButtonTracker::Holds(const KeyName& key) const {
  for (const std::string& name : keys_down_.Names()) {
    if (FindKeyName(name) == &key) return true;
  }
  return false;
}

void Player::ButtonTracker::ReleaseAll() {
  while (!keys_down_.Empty()) input_.KeyEvent(keys_down_.TakeLast(), false);
  for (; !buttons_down_.empty(); buttons_down_.pop_back()) {
    input_.InjectButton(buttons_down_.back(), false);
  }
}

void Player::SetOptions(const PlayOptions& options) {
  if (options.jitter != options_.jitter || options.seed != options_.seed) {
    buttons_.SetJitter(PauseJitter(std::clamp(options.jitter, 0.0, 1.0), options.seed));
  }
  options_ = options;
}

void Player::ReleaseHeld() {
  buttons_.ReleaseAll();
  buttons_.Settle();
}

PlaceShift Player::Shift() const {
  if (!followed_.following) return {};
  return {Difference(followed_.found.x, followed_.recorded_x),
          Difference(followed_.found.y, followed_.recorded_y)};
}

void Player::Play() {
  // What the desktop holds back goes out at the end, however the run ends.
  const ReleaseAtTheEnd release{*this};
  started_ = std::chrono::steady_clock::now();
  buttons_.SetStopKey(options_.stop_key);
  // Passes follow each other in a loop, so a long cycling run keeps a flat
  // stack.
  int pass = 1;
  while (RunPass(pass) == PassEnd::AnotherPass) ++pass;
}

// A stop key that the run's own lines hold down is not the user's.
bool Player::StopKeyHeld() {
  buttons_.SetStopKey(options_.stop_key);
  return buttons_.KeyState(*options_.stop_key).held;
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
  followed_.following = false;
  look_shift_ = {};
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
    input_.SleepRealTime(gap);
  }
  if (!stop_requested_) return PassEnd::AnotherPass;
  if (!stop_reported_) Stop(0);
  return PassEnd::Finished;
}

bool Player::PlayLine(int index) {
  buttons_.SetStopKey(options_.stop_key);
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
  if (options_.follow_windows && names_window && !FollowWindow(window)) return false;
  if (options_.follow_windows && presses && !CheckFollowedWindow()) return false;
  if (look != nullptr && !AwaitLook(LookOf(line, *look))) return false;
  PlaceShift shift = Shift();
  // The press a look guards lands where its look was found.
  if (presses_a_button) {
    shift = {Shifted(shift.dx, look_shift_.dx), Shifted(shift.dy, look_shift_.dy)};
    look_shift_ = {};
  }
  // A bad WINDOW or LOOK line fails here, unless they are not followed.
  PlayEventLine(buttons_, line, skips, shift);
  return true;
}

bool Player::FollowWindow(const WindowStep& place) {
  // The bare desktop: places play as recorded.
  followed_.following = false;
  if (place.none) return true;
  // Played blind, the places would land wherever the window is not.
  if (input_.Windows() == nullptr) {
    throw TaviloError(
        "this desktop cannot tell where its windows are, so a WINDOW line cannot be followed "
        "(--ignore-windows plays the places as recorded)",
        ErrorKind::Line);
  }
  // Copied: the frontend may change the list while the run waits.
  followed_.following = true;
  followed_.window_class = std::string(place.window_class);
  followed_.title = std::string(place.title);
  followed_.recorded_x = place.x;
  followed_.recorded_y = place.y;
  return FindFollowedWindow();
}

bool Player::CheckFollowedWindow() {
  DesktopWindows* windows = input_.Windows();
  if (!followed_.following || windows == nullptr) return true;
  DesktopWindow now;
  if (!windows->Describe(followed_.found.id, now) || now.minimised) return FindFollowedWindow();
  followed_.found = now;  // moved or not, the places follow it
  return true;
}

bool Player::FindFollowedWindow() {
  DesktopWindows* windows = input_.Windows();
  const std::string& window_class = followed_.window_class;
  const std::string& title = followed_.title;
  WaitDeadline deadline(options_.window_timeout_seconds);
  bool restore_asked = false;
  uint64_t asked_at = 0;  // waited, when it was last asked to come back
  DesktopWindow found;
  // A minimised window (or one on another workspace) is asked to come back
  // and awaited as one that has not opened: where it is is known once it
  // is shown.
  for (;;) {
    const bool open = FindRecordedWindow(windows->OpenWindows(), window_class, title, found);
    if (open && !found.minimised) break;
    if (open && (!restore_asked || deadline.Waited() - asked_at >= kActivationMilliseconds)) {
      windows->Activate(found.id);
      restore_asked = true;
      asked_at = deadline.Waited();
    }
    if (deadline.Passed()) {
      throw TaviloError(NoWindowMessage(title, window_class, deadline.Seconds()), ErrorKind::Line);
    }
    report_.WindowAwaited(title, window_class, deadline.SecondsLeft());
    if (!WaitForWindow(kWindowLookMilliseconds)) return false;
    deadline.Wait(kWindowLookMilliseconds);
  }
  // A window that has just opened or come back is given a moment to draw
  // itself, and its place is taken once its manager has done moving it (a
  // restored window may glide there).
  if (deadline.Waited() > 0) {
    if (!WaitForWindow(kFreshWindowMilliseconds)) return false;
    for (uint32_t t = 0; t < kActivationMilliseconds; t += kWindowLookMilliseconds) {
      DesktopWindow now = found;
      if (!windows->Describe(found.id, now) || (now.x == found.x && now.y == found.y)) break;
      found = now;
      if (!WaitForWindow(kWindowLookMilliseconds)) return false;
    }
  }
  followed_.found = found;
  if (windows->IsActive(found.id)) return true;
  // A window that covers it must not take the next click.
  windows->Activate(found.id);
  for (uint32_t t = 0; t < kActivationMilliseconds && !windows->IsActive(found.id);
       t += kActivationSlice) {
    if (!WaitForWindow(kActivationSlice)) return false;
  }
  return true;
}

bool Player::AwaitLook(const LookStep& look) {
  look_shift_ = {};
  DesktopScreen* screen = input_.Screen();
  int32_t screen_width = 0;
  int32_t screen_height = 0;
  if (screen == nullptr || !input_.GetScreenSize(screen_width, screen_height)) {
    if (!looks_not_awaited_said_) report_.LooksNotAwaited();
    looks_not_awaited_said_ = true;
    return true;
  }
  RgbImage picture;
  std::string why;
  if (!DecodeLookData(look.data, look.width, look.height, picture, why)) {
    throw TaviloError(why, ErrorKind::Line);
  }
  const PlaceShift shift = Shift();
  const int32_t x = Shifted(look.x, shift.dx);
  const int32_t y = Shifted(look.y, shift.dy);
  // The area searched: the look's place and the radius around it, on the
  // screen and within the followed window.
  const int64_t radius = std::max(0, options_.look_radius);
  int64_t left = std::max<int64_t>(0, x - radius);
  int64_t top = std::max<int64_t>(0, y - radius);
  int64_t right = std::min<int64_t>(screen_width, int64_t{x} + look.width + radius);
  int64_t bottom = std::min<int64_t>(screen_height, int64_t{y} + look.height + radius);
  if (followed_.following) {
    left = std::max<int64_t>(left, followed_.found.x);
    top = std::max<int64_t>(top, followed_.found.y);
    right = std::min<int64_t>(right, int64_t{followed_.found.x} + followed_.found.width);
    bottom = std::min<int64_t>(bottom, int64_t{followed_.found.y} + followed_.found.height);
  }
  const int32_t centre_x = Shifted(x, look.width / 2);
  const int32_t centre_y = Shifted(y, look.height / 2);
  WaitDeadline deadline(options_.look_timeout_seconds);
  RgbImage area;
  for (;;) {
    const bool read =
        right > left && bottom > top &&
        screen->Read(static_cast<int32_t>(left), static_cast<int32_t>(top),
                     static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top), area);
    if (read) {
      const LookMatch match = MatchLook(picture, area, static_cast<int32_t>(x - left),
                                        static_cast<int32_t>(y - top), true);
      if (match.found) {
        look_shift_ = {match.dx, match.dy};
        return true;
      }
    }
    if (deadline.Passed()) {
      char figure[32];
      std::snprintf(figure, sizeof figure, "%g", deadline.Seconds());
      std::string message = "the screen did not show what was recorded near " +
                            std::to_string(centre_x) + ":" + std::to_string(centre_y) + " within " +
                            figure + " s";
      try {
        const std::string path = WriteNewTemporaryFile(
            "tavilo-look",
            PngBytes(SideBySide(picture, read ? area : RgbImage(), static_cast<int32_t>(x - left),
                                static_cast<int32_t>(y - top))),
            ".png");
        message += " (recorded, then shown: " + path + ")";
      } catch (const TaviloError&) {
        // The stop says why without its picture.
      }
      throw TaviloError(message, ErrorKind::Line);
    }
    report_.LookAwaited(centre_x, centre_y, deadline.SecondsLeft());
    if (!WaitForWindow(kLookAgainMilliseconds)) return false;
    deadline.Wait(kLookAgainMilliseconds);
  }
}

bool Player::WaitForWindow(uint32_t milliseconds) {
  report_.BetweenLines();
  if (stop_requested_ || StopKeyHeld()) return false;
  input_.SleepRealTime(milliseconds);
  return !stop_requested_;
}

// A pass over an empty list never reaches a line, so the gap itself lets the
// frontend in and ends the run on a stop, when cycling is turned off or when
// the list is released.
Player::PassEnd Player::WaitEmptyCycleGap() {
  for (uint64_t waited = 0; waited < options_.gap_milliseconds; waited += kEmptyCycleGapSlice) {
    input_.Sleep(kEmptyCycleGapSlice);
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
