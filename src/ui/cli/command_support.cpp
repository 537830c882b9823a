#include "ui/cli/command_support.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/tavilo_error.h"
#include "input/key_names.h"
#include "script/event_file.h"
#include "script/event_text_reader.h"
#include "script/file_access.h"
#include "ui/application_texts.h"
#include "ui/cli/console.h"

namespace tavilo {

// Flushed: a resident command's lines must be seen as they come, also where
// stderr is buffered (a file, on Windows).
void Complain(const std::string& message) {
  std::fprintf(stderr, "tavilo: %s\n", message.c_str());
  std::fflush(stderr);
}

bool LoadForCommand(const std::string& file, EventList& list) {
  try {
    LoadEventFile(file, list);
    return true;
  } catch (const TaviloError& error) {
    Complain(error.what());
    return false;
  }
}

std::unique_ptr<DesktopInput> OpenDesktop(const DesktopOpener& open_desktop, const char* command) {
  try {
    return open_desktop();
  } catch (const TaviloError& error) {
    Complain(std::string(command) + " needs an X11 display: " + error.what());
    return nullptr;
  }
}

void LineFailure::Note(PlaybackEnd why, int line, std::string_view message) {
  if (why != PlaybackEnd::Failed) return;
  line_ = line;
  message_ = std::string(message);
}

std::string LineFailure::Text(const std::string& file) const {
  return file + ":" + std::to_string(line_) + ": " + ErrorReportText(message_);
}

namespace {

// The number `text` holds, whole; false for anything else (nan and inf too).
bool ReadNumber(const std::string& text, double& value) {
  try {
    size_t used = 0;
    value = std::stod(text, &used);
    return used == text.size() && std::isfinite(value);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::string CountProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value >= 1 && value <= INT_MAX && value == std::floor(value)) {
    return {};
  }
  return "'" + text + "' is not a number of passes (1, 2, 3, ...)";
}

std::string SpeedProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value >= 0.1 && value <= 100) return {};
  return "'" + text + "' is not a speed from 0.1 to 100";
}

std::string DurationProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value > 0 && value <= kLongestDurationSeconds) return {};
  char longest[32];
  std::snprintf(longest, sizeof longest, "%.0f", kLongestDurationSeconds);
  return "'" + text + "' is not a number of seconds above 0 and up to " + longest;
}

std::string WaitProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value >= 0 && value <= kLongestDurationSeconds) return {};
  char longest[32];
  std::snprintf(longest, sizeof longest, "%.0f", kLongestDurationSeconds);
  return "'" + text + "' is not a number of seconds from 0 up to " + longest;
}

bool ReadLinesOf(const std::string& file, const EachLine& each, TextEncoding& encoding,
                 uint64_t& lines) {
  lines = 0;
  std::vector<LineStep> steps;
  std::vector<std::string> messages;
  bool line_failed = false;
  LineFailure failure;
  EventTextReader reader([&](std::string_view line) {
    ++lines;
    steps.clear();
    messages.clear();
    ReadEventLine(line, steps, messages);
    try {
      each(line, {steps.data(), steps.data() + steps.size()}, messages);
    } catch (const TaviloError& error) {
      failure.Note(PlaybackEnd::Failed, static_cast<int>(std::min<uint64_t>(lines, INT_MAX)),
                   error.what());
      line_failed = true;
      throw;
    }
  });
  bool decoding = false;
  try {
    ReadFileInPieces(file, [&](std::string_view piece) {
      decoding = true;
      reader.Feed(piece);
      decoding = false;
    });
    decoding = true;
    reader.Finish();
  } catch (const TaviloError& error) {
    Complain(line_failed ? failure.Text(file)
             : decoding  ? file + ": " + error.what()
                         : std::string(error.what()));
    return false;
  }
  encoding = reader.Encoding();
  return true;
}

std::string NonEmptyName(const std::string& name) {
  return name.empty() ? "an empty file name" : std::string();
}

bool TypesKey(const EventList& list, const KeyName& key) {
  for (int i = 0; i < list.Count(); ++i) {
    for (const LineStep& step : list.Steps(i)) {
      if (step.action == StepAction::KeyDown && FindKeyName(list.KeyNameOf(i, step)) == &key) {
        return true;
      }
    }
  }
  return false;
}

std::string StopKeyProblem(const std::string& name) {
  if (FindKeyName(name) != nullptr) return {};
  return "'" + name + "' is not a key name (F1 to F24, Pause, Scroll_Lock, a letter, ...)";
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

StatusLine::StatusLine() : enabled_(ErrorOutputIsTerminal()) {}

bool StatusLine::Due() {
  if (!enabled_) return false;
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && now - last_ < std::chrono::milliseconds(100)) return false;
  last_ = now;
  return true;
}

void StatusLine::Show(const std::string& text) {
  if (!enabled_) return;
  std::fprintf(stderr, "\r%s\033[K", text.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void StatusLine::Clear() {
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace tavilo
