#include "player/window_following.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "base/tavilo_error.h"
#include "player/window_match.h"

namespace tavilo {
namespace {

constexpr uint32_t kActivationSlice = 10;

int32_t Difference(int32_t now, int32_t then) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{now} - then, INT32_MIN, INT32_MAX));
}

std::string NoWindowMessage(const std::string& title, const std::string& window_class,
                            double seconds) {
  char figure[32];
  std::snprintf(figure, sizeof figure, "%g", seconds);
  return "no window \"" + title + "\" (" + window_class + ") appeared within " + figure + " s";
}

}  // namespace

PlaceShift WindowFollowing::Shift() const {
  if (!following_) return {};
  return {Difference(found_.x, recorded_x_), Difference(found_.y, recorded_y_)};
}

bool WindowFollowing::Follow(const WindowStep& place, double timeout_seconds) {
  // The bare desktop: places play as recorded.
  following_ = false;
  if (place.none) return true;
  // Played blind, the places would land wherever the window is not.
  if (input_.Windows() == nullptr) {
    const std::string why = input_.WhyNoWindows();
    throw TaviloError("this desktop cannot tell where its windows are" +
                          (why.empty() ? std::string() : " (" + why + ")") +
                          ", so a WINDOW line cannot be followed (--ignore-windows plays the "
                          "places as recorded)",
                      ErrorKind::Line);
  }
  following_ = true;
  window_class_ = std::string(place.window_class);
  title_ = std::string(place.title);
  recorded_x_ = place.x;
  recorded_y_ = place.y;
  return Find(timeout_seconds);
}

bool WindowFollowing::Check(double timeout_seconds) {
  DesktopWindows* windows = input_.Windows();
  if (!following_ || windows == nullptr) return true;
  DesktopWindow now;
  if (!windows->Describe(found_.id, now) || now.minimised) return Find(timeout_seconds);
  found_ = now;  // moved or not, the places follow it
  return true;
}

bool WindowFollowing::Find(double timeout_seconds) {
  DesktopWindows* windows = input_.Windows();
  WaitDeadline deadline(timeout_seconds);
  bool restore_asked = false;
  uint64_t asked_at = 0;  // waited, when it was last asked to come back
  DesktopWindow found;
  // A minimised window (or one on another workspace) is asked to come back
  // and awaited as one that has not opened: where it is is known once it
  // is shown.
  for (;;) {
    const bool open = FindRecordedWindow(windows->OpenWindows(), window_class_, title_, found);
    if (open && !found.minimised) break;
    if (open && (!restore_asked || deadline.Waited() - asked_at >= kActivationMilliseconds)) {
      windows->Activate(found.id);
      restore_asked = true;
      asked_at = deadline.Waited();
    }
    if (deadline.Passed()) {
      throw TaviloError(NoWindowMessage(title_, window_class_, deadline.Seconds()),
                        ErrorKind::Line);
    }
    report_.WindowAwaited(title_, window_class_, deadline.SecondsLeft());
    if (!wait_.WaitSlice(kPollMilliseconds)) return false;
    deadline.Wait(kPollMilliseconds);
  }
  // A window that has just opened or come back is given a moment to draw
  // itself, and its place is taken once its manager has done moving it (a
  // restored window may glide there).
  if (deadline.Waited() > 0) {
    if (!wait_.WaitSlice(kFreshWindowMilliseconds)) return false;
    for (uint32_t t = 0; t < kActivationMilliseconds; t += kPollMilliseconds) {
      DesktopWindow now = found;
      if (!windows->Describe(found.id, now) || (now.x == found.x && now.y == found.y)) break;
      found = now;
      if (!wait_.WaitSlice(kPollMilliseconds)) return false;
    }
  }
  found_ = found;
  if (windows->IsActive(found.id)) return true;
  // A window that covers it must not take the next click.
  windows->Activate(found.id);
  for (uint32_t t = 0; t < kActivationMilliseconds && !windows->IsActive(found.id);
       t += kActivationSlice) {
    if (!wait_.WaitSlice(kActivationSlice)) return false;
  }
  return true;
}

}  // namespace tavilo
