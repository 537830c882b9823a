/*
 * Words the reasons why an event line fails or does nothing. For a failed number, LineProblemText
 * reads the line again to find the step that raised the message, and builds the answer from that
 * step's keyword, its expected form and the line itself. NoLineKindText instead compares the
 * line's first word with the known keywords.
 */
#include "script/line_problem.h"

#include <vector>

#include "base/ascii_text.h"
#include "base/nearest_word.h"
#include "script/event_line.h"
#include "script/integer_conversion.h"

namespace tavilo {
namespace {

// What follows a kind's keyword and its colon.
const char* FormOf(StepAction action) {
  switch (action) {
    case StepAction::Wait:
      return "MILLISECONDS";
    case StepAction::Move:
    case StepAction::Click:
    case StepAction::Press:
    case StepAction::Release:
      return "X:Y";
    case StepAction::KeyDown:
    case StepAction::KeyUp:
      return "KEYNAME";
    case StepAction::Wheel:
    case StepAction::HorizontalWheel:
      return "X:Y:NOTCHES";
    case StepAction::Window:
      return "X:Y:W:H:CLASS:TITLE";
    case StepAction::Look:
      return "X:Y:W:H:DATA";
    case StepAction::Motion:
      return "DX:DY";
  }
  return "";
}

// The line as it is quoted back: trimmed, and cut (at a character's start)
// when long.
std::string Quoted(std::string_view line) {
  constexpr size_t kMost = 80;
  std::string text(TrimmedLine(line));
  if (text.size() > kMost) {
    // A byte of the form 10xxxxxx continues a character. With a two-byte character at bytes 79 and
    // 80, cut goes back from 80 to 79 and the character is left out whole.
    size_t cut = kMost;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "\xE2\x80\xA6";
  }
  return "'" + text + "'";
}

// QuotedOnce returns other messages as they are, so a changed result marks one from the integer
// conversion.
bool NotAnInteger(const std::string& message) {
  return QuotedOnce(message) != message;
}

}  // namespace

std::string LineProblemText(std::string_view line, const std::string& message) {
  if (!NotAnInteger(message)) return message;
  std::vector<LineStep> steps;
  StepDetails details;
  ReadEventLine(line, steps, details);
  for (const LineStep& step : steps) {
    // A line can hold several steps, so the one to blame is found by its message; a failed step's
    // value is that message's index.
    if (!step.failed || details.messages[static_cast<size_t>(step.value)] != message) continue;
    const LineKind* kind = KindOf(step);
    if (kind == nullptr) break;
    // rfind at position 0 is a starts-with test. It runs on a trimmed upper-case copy, so "
    // move:5" still counts as leading with MOVE.
    const bool leads = UpperAsciiCopy(TrimmedLine(line)).rfind(kind->keyword, 0) == 0;
    return std::string(kind->keyword) + (leads ? "" : " (inside the line)") + " needs " +
           FormOf(step.action) + ", got " + Quoted(line);
  }
  return QuotedOnce(message);
}

std::string NoLineKindText(std::string_view line) {
  const std::string_view trimmed = TrimmedLine(line);
  if (trimmed.empty()) return "";
  // Without a colon, find gives npos and the whole trimmed line is taken.
  const std::string_view lead = trimmed.substr(0, trimmed.find(':'));
  std::vector<std::string> keywords;
  for (const LineKind& kind : LineKinds()) keywords.emplace_back(kind.keyword);
  const std::string nearest = NearestWord(lead, keywords);
  return Quoted(lead) + " is no line kind" +
         (nearest.empty() ? "" : " (did you mean " + nearest + "?)");
}

}  // namespace tavilo
