/*
 * Turns the callbacks of a recorder and a player into strings in one vector, so a test can compare
 * a whole run, order included, with the text it expects. BetweenLines is the exception: it adds no
 * entry and runs a hook that the test may set.
 */
#pragma once

// A frontend that notes every report of the recorder and the player.
#include <string>
#include <string_view>
#include <vector>

#include "player/playback_report.h"
#include "recorder/recording_report.h"

namespace tavilo {

// Every report, in order, as text.
class ReportLog : public RecordingReport, public PlaybackReport {
 public:
  void RecordingStarted() override { log.push_back("started"); }
  void LinesWritten(const EventList& list, int first) override {
    std::string text = "wrote";
    // Joins the lines from first to the end of the list, so first equal to Count() leaves just
    // "wrote".
    for (int i = first; i < list.Count(); ++i) text += " " + std::string(list.Get(i));
    log.push_back(text);
  }
  void RecordingStopped() override { log.push_back("stopped by the key"); }

  void PassStarted(int pass) override { log.push_back("pass " + std::to_string(pass)); }
  void LineTaken(int index, std::string_view line) override {
    log.push_back("line " + std::to_string(index) + " " + std::string(line));
  }
  void BetweenLines() override {
    if (between_lines) between_lines();
  }
  void PlaybackStopped(PlaybackEnd why, int line, std::string_view message) override {
    // Indexed by the value of PlaybackEnd, so the order must follow the enumerators.
    static const char* const kWhy[] = {"list end", "stop key", "stop request", "list released",
                                       "failed"};
    log.push_back(std::string("ended: ") + kWhy[static_cast<int>(why)] + " at " +
                  std::to_string(line) + (message.empty() ? "" : ": " + std::string(message)));
  }

  std::function<void()> between_lines;
  std::vector<std::string> log;
};

}  // namespace tavilo
