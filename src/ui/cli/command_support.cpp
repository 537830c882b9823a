/*
 * Gives the commands their shared parts: messages and exit statuses, checks of option values,
 * reading and checking of event files, and the status line. The option checks return the reason a
 * word is refused, or an empty string, which is what CLI11 expects, and most of them rest on
 * ReadNumber. CheckLines tries a loaded list without a real desktop, while ReadLinesOf hands a
 * file's lines on as they are read; both word a failing line through LineFailure, as file, line
 * number and reason.
 */
#include "ui/cli/command_support.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/tavilo_error.h"
#include "input/key_names.h"
#include "player/play_event_line.h"
#include "script/event_file.h"
#include "script/event_text_reader.h"
#include "script/file_access.h"
#include "script/integer_conversion.h"
#include "script/line_problem.h"
#include "script/look_data.h"
#include "script/text_codec.h"
#include "ui/application_texts.h"
#include "ui/cli/console.h"

namespace tavilo {

// Flushed: a resident command's lines must be seen as they come, also where
// stderr is buffered (a file, on Windows). Messages quote names and lines
// from files and windows: their control characters are shown, not obeyed.
void Complain(const std::string& message) {
  std::fprintf(stderr, "tavilo: %s\n", EscapedControls(message).c_str());
  std::fflush(stderr);
}

std::string ErrorText(const TaviloError& error, const char* command) {
  switch (error.Kind()) {
    case ErrorKind::Desktop:
      return std::string(command) + " needs the desktop: " + error.what();
    case ErrorKind::OutOfMemory:
      return "out of memory";
    case ErrorKind::Failure:
    case ErrorKind::Usage:
    case ErrorKind::File:
    case ErrorKind::Line:
      break;
  }
  return error.what();
}

int ExitStatusOf(ErrorKind kind) {
  return kind == ErrorKind::Usage ? 2 : 1;
}

// A usage error goes to UsageError for its hint about --help and its status 2; the other kinds are
// said plainly and give 1.
int Fail(const TaviloError& error, const char* command) {
  if (error.Kind() == ErrorKind::Usage) return UsageError(error.what(), command);
  Complain(ErrorText(error, command));
  return ExitStatusOf(error.Kind());
}

bool LoadForCommand(const std::string& file, EventList& list) {
  try {
    LoadEventFile(file, list);
    return true;
  } catch (const TaviloError& error) {
    Fail(error, "load");
    return false;
  }
}

// The streams are flushed by hand because _Exit does not run the normal shutdown that would do it;
// text still buffered could be lost.
void EndNow(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

void DesktopLost(const std::string& why) {
  Complain(why);
  EndNow(1);
}

std::unique_ptr<DesktopInput> OpenDesktop(const DesktopOpener& open_desktop, const char* command,
                                          DesktopNeed need) {
  try {
    std::unique_ptr<DesktopInput> desktop = open_desktop(need);
    desktop->WhenLost(DesktopLost);
    return desktop;
  } catch (const TaviloError& error) {
    Fail(error, command);
    return nullptr;
  }
}

// Only a playback that failed is noted; other ends leave what is stored as it was. The views are
// copied, since the text they point at may be gone when Text is called.
void LineFailure::Note(PlaybackEnd why, uint64_t line, std::string_view message,
                       std::string_view text) {
  if (why != PlaybackEnd::Failed) return;
  line_ = line;
  message_ = std::string(message);
  text_ = std::string(text);
}

// Reads like "task.txt:7: " and the reason. ErrorReportText cuts a reason above 2000 bytes, so a
// huge line does not flood the terminal.
std::string LineFailure::Text(const std::string& file) const {
  return file + ":" + std::to_string(line_) + ": " +
         ErrorReportText(LineProblemText(text_, message_));
}

// Blank lines play nothing either, but are not counted. The count goes on past kKept while the
// stored lines stop there, so Say gives the full number and Listed just the first few.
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

// True only when the whole text is one finite number. "1e3" gives 1000; "1e" passes the test of
// characters but stod uses just its "1", so the lengths differ and it is refused; "1e999" makes
// stod throw. `value` may have been written even when the answer is false.
bool ReadNumber(const std::string& text, double& value) {
  // Decimal only: the conversion would also take hexadecimal ("0x10"),
  // blanks before the number, "inf" and "nan".
  if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string::npos) {
    return false;
  }
  try {
    size_t used = 0;
    value = std::stod(text, &used);
    return used == text.size() && std::isfinite(value);
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// "9000000000": the longest number of seconds the clock counts.
std::string LongestSeconds() {
  char longest[32];
  std::snprintf(longest, sizeof longest, "%.0f", kLongestDurationSeconds);
  return longest;
}

}  // namespace

std::string CountProblem(const std::string& text) {
  double value = 0;
  // The comparison with floor asks for a whole value, not for plain digits: "3.0" and "1e3" pass,
  // "2.5" does not. INT_MAX keeps the count within an int.
  if (ReadNumber(text, value) && value >= 1 && value <= INT_MAX && value == std::floor(value)) {
    return {};
  }
  return "'" + text + "' is not a number of passes (1, 2, 3, ...)";
}

std::string RadiusProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value >= 0 && value <= 2000 && value == std::floor(value)) {
    return {};
  }
  return "'" + text + "' is not a distance from 0 to 2000 pixels";
}

std::string LookSizeProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value >= kMinLookSize && value <= kMaxLookSize &&
      value == std::floor(value)) {
    return {};
  }
  return "'" + text + "' is not a look's size from " + std::to_string(kMinLookSize) + " to " +
         std::to_string(kMaxLookSize) + " pixels";
}

// Checks the word and then rewrites it as plain digits, which CLI11 can convert to an integer:
// "1e3" becomes "1000". A refused word is left as it was, so the message quotes what the user
// typed.
CLI::Validator WholeNumber(std::function<std::string(const std::string&)> problem,
                           const std::string& name) {
  return CLI::Validator(
      [problem = std::move(problem)](std::string& text) {
        std::string why = problem(text);
        double value = 0;
        if (why.empty() && ReadNumber(text, value)) {
          char digits[32];
          std::snprintf(digits, sizeof digits, "%.0f", value);
          text = digits;
        }
        return why;
      },
      name);
}

std::string SpeedProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value >= 0.1 && value <= 100) return {};
  return "'" + text + "' is not a speed from 0.1 to 100";
}

// Zero is refused here, while WaitProblem accepts it; the upper limit is the same for both.
std::string DurationProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value > 0 && value <= kLongestDurationSeconds) return {};
  return "'" + text + "' is not a number of seconds above 0 and up to " + LongestSeconds();
}

std::string WaitProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value >= 0 && value <= kLongestDurationSeconds) return {};
  return "'" + text + "' is not a number of seconds from 0 up to " + LongestSeconds();
}

bool ReadDuration(const std::string& text, double& seconds) {
  if (text.empty()) return false;
  // Cuts off the letters of the unit: "15m" gives the number "15" and the unit "m", so 900
  // seconds. For "m" alone find_last_not_of gives npos, which wraps to 0 when 1 is added and
  // leaves the number empty.
  const size_t unit_at = text.find_last_not_of("smh") + 1;
  const std::string unit = text.substr(unit_at);
  const std::string number = text.substr(0, unit_at);
  const double unit_seconds = unit == "m" ? 60 : unit == "h" ? 3600 : 1;
  double value = 0;
  // More than one unit letter ("5ms") is refused. The first character must be a digit or a dot,
  // which keeps out signs that ReadNumber would take, as in "+5m".
  if (unit.size() > 1 || number.empty() ||
      !(std::isdigit(static_cast<unsigned char>(number[0])) || number[0] == '.') ||
      !ReadNumber(number, value) || value <= 0) {
    return false;
  }
  // Set before the limit is tested, so a caller must look at the result first: "3000000h" leaves
  // 10800000000 here and returns false.
  seconds = value * unit_seconds;
  return seconds <= kLongestDurationSeconds;
}

std::string ForDurationProblem(const std::string& text) {
  double seconds = 0;
  if (ReadDuration(text, seconds)) return {};
  return "'" + text + "' is not a duration like 90s, 15m or 2h";
}

std::string JitterProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value > 0 && value <= 100) return {};
  return "'" + text + "' is not a percentage above 0 and up to 100";
}

std::string SeedProblem(const std::string& text) {
  // The largest seed has 20 digits, but so have numbers that do not fit 64 bits; stoull throws for
  // those, and they end in the message below. The test for digits comes first because stoull would
  // also take blanks and a sign.
  const bool digits =
      !text.empty() && text.size() <= 20 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits) {
    try {
      std::stoull(text);
      return {};
    } catch (const std::exception&) {
    }
  }
  return "'" + text + "' is not a seed (a whole number from 0 to 18446744073709551615)";
}

int UsageError(const std::string& message, const std::string& command) {
  Complain(message);
  if (command.empty()) {
    std::fprintf(stderr, "Run 'tavilo --help' for usage.\n");
  } else {
    std::fprintf(stderr, "Run 'tavilo %s --help' for its options and examples.\n", command.c_str());
  }
  return 2;
}

// Plays the lines in order on a DryDesktop and stops at the first that throws, so one bad line is
// reported, counted from 1. An empty list passes.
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
  // Reused from line to line. What `each` gets points into these two and into the reader's text,
  // so it must copy whatever it wants to keep after it returns.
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
      // Noted here, where the line and its number are known. The error is then thrown on through
      // the reader to end the whole reading, and line_failed tells the handler below that its
      // words are ready.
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
          // Raised only while the reader works on a piece. An error that arrives with it raised is
          // about the text and gets the file's name in front; one from reading the file is said as
          // it is.
          decoding = true;
          reader.Feed(piece);
          decoding = false;
        },
        [] { return StopSignalled(); });
    // Asked before Finish, since a reading cut short returns here without an error and its last,
    // partial line must not be handled as a whole one.
    if (StopSignalled()) return stopped();
    decoding = true;
    reader.Finish();
  } catch (const TaviloError& error) {
    // An error that follows a stop signal is reported as the stop, unless a line had failed: then
    // the line's own message is said.
    if (StopSignalled() && !line_failed) return stopped();
    Complain(line_failed ? failure.Text(file)
             : decoding  ? file + ": " + error.what()
                         : std::string(error.what()));
    return false;
  }
  // Set only on success; after a failure the caller's value is unchanged, though `lines` holds the
  // count reached.
  encoding = reader.Encoding();
  return true;
}

std::string NonEmptyName(const std::string& name) {
  return name.empty() ? "an empty file name" : std::string();
}

// Compares addresses, so `key` must be the entry that FindKeyName returns, not a copy of it. Two
// names that lead to the same entry count as the same key.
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

std::string StopKeyProblem(const std::string& name) {
  if (FindKeyName(name) != nullptr) return {};
  return "'" + name + "' is not a key name (F1 to F24, Pause, Scroll_Lock, a letter, ...)";
}

// %g drops trailing zeros and keeps six significant digits: 1.50 becomes "1.5" and 1234567 becomes
// "1.23457e+06".
std::string Figure(double number) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", number);
  return text;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

StatusLine::StatusLine() : enabled_(ErrorOutputIsTerminal()) {}

// True at most once in 100 ms while a status is shown, and at once when none is, as after Clear. A
// true answer restarts the interval, so ask only when ready to call Show.
bool StatusLine::Due() {
  if (!enabled_) return false;
  const auto now = std::chrono::steady_clock::now();
  if (shown_ && now - last_ < std::chrono::milliseconds(100)) return false;
  last_ = now;
  return true;
}

void StatusLine::Show(const std::string& text) {
  if (!enabled_) return;
  // Goes back to the line's start, writes over the old text and erases the rest, so a shorter
  // status leaves no tail. A line break in a file name would leave half a status behind;
  // EscapedControls keeps it from acting as one.
  std::fprintf(stderr, "\r%s\033[K", EscapedControls(text).c_str());
  std::fflush(stderr);
  shown_ = true;
}

void StatusLine::Clear() {
  // Writes nothing when no status stands, so it can be called before any message and puts no
  // escape codes into a stderr that is not a terminal.
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace tavilo
