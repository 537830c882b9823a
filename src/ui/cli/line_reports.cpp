#include "ui/cli/line_reports.h"

#include <string>

#include "base/tavilo_error.h"
#include "script/event_text_reader.h"
#include "script/file_access.h"
#include "script/line_problem.h"
#include "ui/application_texts.h"
#include "ui/cli/command_messages.h"
#include "ui/cli/console.h"

namespace tavilo {

void LineFailure::Note(PlaybackEnd why, uint64_t line, std::string_view message,
                       std::string_view text) {
  if (why != PlaybackEnd::Failed) return;
  line_ = line;
  message_ = std::string(message);
  text_ = std::string(text);
}

std::string LineFailure::Text(const std::string& file) const {
  return file + ":" + std::to_string(line_) + ": " +
         ErrorReportText(LineProblemText(text_, message_));
}

void LinesOfNoKind::Note(const ReadLine& line, uint64_t number) {
  if (!line.steps.empty() || TrimmedLine(line.text).empty()) return;
  ++count_;
  if (first_.size() < kKept) first_.emplace_back(number, NoLineKindText(line.text));
}

void LinesOfNoKind::Say(const std::string& file) const {
  if (count_ == 0) return;
  Complain(std::to_string(count_) + (count_ == 1 ? " line plays" : " lines play") +
           " as nothing (first at " + file + ":" + std::to_string(first_.front().first) + ": " +
           first_.front().second + ")");
}

std::vector<std::string> LinesOfNoKind::Listed() const {
  std::vector<std::string> listed;
  for (const auto& [number, lacks] : first_) {
    listed.push_back("line " + std::to_string(number) + " plays as nothing: " + lacks);
  }
  return listed;
}

bool CheckLines(const std::string& file, const EventList& list, StepSkips skips) {
  DryDesktop desktop;
  for (int i = 0; i < list.Count(); ++i) {
    try {
      PlayEventLine(desktop, list, i, skips);
    } catch (const TaviloError& error) {
      LineFailure failure;
      failure.Note(PlaybackEnd::Failed, static_cast<uint64_t>(i) + 1, error.what(), list.Get(i));
      Complain(failure.Text(file));
      return false;
    }
  }
  return true;
}

bool ReadLinesOf(const std::string& file, const EachLine& each, TextEncoding& encoding,
                 uint64_t& lines) {
  lines = 0;
  std::vector<LineStep> steps;
  StepDetails details;
  bool line_failed = false;
  LineFailure failure;
  EventTextReader reader([&](std::string_view line) {
    ++lines;
    steps.clear();
    details.clear();
    ReadEventLine(line, steps, details);
    try {
      each({line, {steps.data(), steps.data() + steps.size()}, &details});
    } catch (const TaviloError& error) {
      failure.Note(PlaybackEnd::Failed, lines, error.what(), line);
      line_failed = true;
      throw;
    }
  });
  reader.LimitLines(EventTextReader::kLongestStreamedLine);
  bool decoding = false;
  // A stop signal ends the reading at once: between pieces, since a writer
  // that never pauses (yes) leaves no wait for the signal to cut, and in a
  // wait for bytes that never come.
  const auto stopped = [&file] {
    Complain(file + ": the reading was stopped (" + StopSignalName() + ")");
    return false;
  };
  try {
    ReadFileInPieces(
        file,
        [&](std::string_view piece) {
          decoding = true;
          reader.Feed(piece);
          decoding = false;
        },
        [] { return StopSignalled(); });
    if (StopSignalled()) return stopped();
    decoding = true;
    reader.Finish();
  } catch (const TaviloError& error) {
    if (StopSignalled() && !line_failed) return stopped();
    Complain(line_failed ? failure.Text(file)
             : decoding  ? file + ": " + error.what()
                         : std::string(error.what()));
    return false;
  }
  encoding = reader.Encoding();
  return true;
}

bool TypesKey(const EventList& list, const KeyName& key) {
  for (int i = 0; i < list.Count(); ++i) {
    const ReadLine line = list.Line(i);
    for (const LineStep& step : line.steps) {
      if (step.action == StepAction::KeyDown && FindKeyName(KeyNameOf(line, step)) == &key) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace tavilo
