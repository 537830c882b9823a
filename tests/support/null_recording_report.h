#pragma once

#include "recorder/recording_report.h"

namespace tavilo {

// A report that takes nothing, for tests that look at a recorder's lines
// alone.
struct NullRecordingReport : RecordingReport {
  void RecordingStarted() override {}
  void LinesWritten(const EventList&, int) override {}
  void RecordingStopped() override {}
};

}  // namespace tavilo
