#pragma once

#include "script/event_list.h"

namespace tavilo {

// What a recording tells the frontend that runs it. The recorder calls these
// from inside its own operations.
class RecordingReport {
 public:
  virtual ~RecordingReport() = default;

  // The list was emptied and the recording begins.
  virtual void RecordingStarted() = 0;
  // The lines from `first` to the list's end were just written: one event
  // with its pause line (after a movement line, before a click, press or
  // release line).
  virtual void LinesWritten(const EventList& list, int first) = 0;
  // The stop key stopped the recording (a frontend may end one for reasons
  // of its own too: a signal, a time limit, its window closing). The tick
  // that saw the key still samples once more after this report, so a last
  // move is not lost.
  virtual void RecordingStopped() = 0;
  // A recording of distances saw a device that reports places (a tablet, a
  // touch screen) move the pointer, and wrote where it went as moves. Told
  // once a recording.
  virtual void PlacesRecorded() {}
};

}  // namespace tavilo
