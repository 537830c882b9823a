#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/rgb_image.h"

namespace tavilo {

// Why a playback run ended.
enum class PlaybackEnd {
  ListEnd,       // the last line was played and no further pass follows
  StopKey,       // the stop key was held at a line
  StopRequest,   // the frontend asked for the stop (Player::RequestStop)
  ListReleased,  // the owner released the list (its window closed)
  Failed,        // a line could not be played; the failure goes on to the caller
};

// What a playback run tells the frontend that runs it. The player calls these
// from inside Play.
class PlaybackReport {
 public:
  virtual ~PlaybackReport() = default;

  // A pass over the list begins; passes count from 1 within a run.
  virtual void PassStarted(int pass) = 0;
  // Line `index` (from 0) is taken, before it plays.
  virtual void LineTaken(int index, std::string_view line) = 0;
  // Before each line, and every slice of the gap after a pass over an empty
  // list: the frontend handles its own events here. It may change the
  // player's options, request a stop or release the list.
  virtual void BetweenLines() = 0;
  // The run waits for the window a WINDOW line names to open, `seconds_left`
  // at most; called at each poll, before BetweenLines.
  virtual void WindowAwaited(std::string_view title, std::string_view window_class,
                             double seconds_left) {
    (void)title;
    (void)window_class;
    (void)seconds_left;
  }
  // The run waits for what the screen showed under a press at `x`,`y` to
  // show there again (a LOOK line), `seconds_left` at most; called at each
  // look, before BetweenLines.
  virtual void LookAwaited(int32_t x, int32_t y, double seconds_left) {
    (void)x;
    (void)y;
    (void)seconds_left;
  }
  // A LOOK line's look did not show in time: `recorded_then_shown` is the
  // look beside what the screen showed there, for a person to see why the
  // run stops. The frontend may keep it, and returns where (a file's path
  // the failure then names), or nothing.
  virtual std::string KeepMissedLook(const RgbImage& recorded_then_shown) {
    (void)recorded_then_shown;
    return {};
  }
  // The desktop cannot read the screen, so the run plays its LOOK lines
  // without waiting (kLooksNotAwaitedText); called once in a run.
  virtual void LooksNotAwaited() {}
  // Pass `pass` played its last line, before the run decides whether
  // another follows: the frontend may request a stop here.
  virtual void PassEnded(int pass) { (void)pass; }
  // The run waits `milliseconds` before the next pass.
  virtual void GapStarted(uint64_t milliseconds) { (void)milliseconds; }
  // The run ends, or (a stop while cycling) will end after the gap that
  // follows every pass. `line` counts from 1 and is the line being played,
  // 0 before the first; `message` is the failure's, empty otherwise.
  virtual void PlaybackStopped(PlaybackEnd why, int line, std::string_view message) = 0;
};

}  // namespace tavilo
