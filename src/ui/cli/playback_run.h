#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "input/desktop_input.h"
#include "player/player.h"
#include "script/event_list.h"

namespace tavilo {

// How a command-line playback plays, as its options say (play and bind).
struct PlaybackSettings {
  PlayOptions options;  // the skips, the windows, the looks, the jitter and its seed
  double speed = 1.0;
  std::string stop_key_name = PlaybackStopKey().name;
  double jitter_percent = 0;  // 0: pauses as recorded
  bool seed_given = false;
};
// Adds the options of a playback to `command`: the skips, --stop-key,
// --speed, the windows, --jitter and --seed.
void AddPlaybackOptions(CLI::App& command, PlaybackSettings& settings);
// Settles what the options leave open: the stop key, the windows, the
// jitter as a fraction and, when pauses vary without a seed and
// `draw_seed`, a fresh one. Says the seed in use, so a run can be made
// again.
void SettlePlaybackSettings(PlaybackSettings& settings, bool draw_seed = true);

// The gap between the passes of --cycle unless --gap says: the window's.
inline constexpr double kCycleGapSeconds = kCycleGapMilliseconds / 1000.0;

// How many passes, or for how long, and the wait between them.
struct Passes {
  int count = 1;
  bool until_stopped = false;
  double seconds = 0;  // passes start until this long has passed; 0: by count
  double gap_seconds = 0;
};

// Plays `list` (read from `file`) on `desktop` pass after pass as `passes`
// says. The stop key or a stop signal ends it at once, also in a pause or a
// gap. Ends with one line on stderr: what it played, where it stopped, or
// the line that failed ("FILE:LINE: ..."). Returns 0, or 1 for a failure.
// The status line begins with `status_prefix` (bind: what is playing).
int PlayPasses(DesktopInput& desktop, const EventList& list, const std::string& file,
               const PlaybackSettings& settings, const Passes& passes,
               const std::string& status_prefix = {});

// Plays the stream `file` (the standard input, a pipe: see IsStream) once,
// as it comes, in bounded memory; the stop key and stop signals end it, as
// for PlayPasses, and it ends with one line on stderr. The status line
// shows the lines played. Returns 0, or 1 for a failure.
int PlayStream(DesktopInput& desktop, const std::string& file, const PlaybackSettings& settings);

}  // namespace tavilo
