#include "script/event_line.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/ascii_text.h"
#include "base/tavilo_error.h"
#include "script/event_lines.h"
#include "script/integer_conversion.h"
#include "script/look_data.h"
#include "script/text_codec.h"

namespace tavilo {
namespace {

std::vector<LineKind> MakeLineKinds() {
  std::vector<LineKind> kinds = {{kMoveKeyword, StepAction::Move, 0, false},
                                 {kPauseKeyword, StepAction::Wait, 0, false}};
  const auto add_buttons = [&kinds](bool side, const char* MouseButton::*keyword,
                                    StepAction action) {
    for (uint8_t b = 0; b < std::size(kMouseButtons); ++b) {
      if (IsSideButton(b) == side) kinds.push_back({kMouseButtons[b].*keyword, action, b, side});
    }
  };
  add_buttons(false, &MouseButton::click, StepAction::Click);
  add_buttons(false, &MouseButton::down, StepAction::Press);
  add_buttons(false, &MouseButton::up, StepAction::Release);
  kinds.push_back({kKeyDownKeyword, StepAction::KeyDown, 0, true});
  kinds.push_back({kKeyUpKeyword, StepAction::KeyUp, 0, true});
  kinds.push_back({kWheelKeyword, StepAction::Wheel, 0, true});
  kinds.push_back({kHorizontalWheelKeyword, StepAction::HorizontalWheel, 0, true});
  kinds.push_back({kWindowKeyword, StepAction::Window, 0, true});
  kinds.push_back({kLookKeyword, StepAction::Look, 0, true});
  kinds.push_back({kMotionKeyword, StepAction::Motion, 0, true});
  kinds.push_back({kScrollKeyword, StepAction::Wheel, LineStep::kHere, true});
  kinds.push_back({kHorizontalScrollKeyword, StepAction::HorizontalWheel, LineStep::kHere, true});
  // Its action and button are the line's own; the row stands for all.
  kinds.push_back({kButtonKeyword, StepAction::Click, 0, true});
  for (uint8_t b = 0; b < std::size(kMouseButtons); ++b) {
    if (!IsSideButton(b)) continue;
    kinds.push_back({kMouseButtons[b].click, StepAction::Click, b, true});
    kinds.push_back({kMouseButtons[b].down, StepAction::Press, b, true});
    kinds.push_back({kMouseButtons[b].up, StepAction::Release, b, true});
  }
  return kinds;
}

// Appends a failed step of `action` with `message`.
void Fail(StepAction action, const std::string& message, std::vector<LineStep>& steps,
          StepDetails& details) {
  LineStep step{action};
  step.failed = true;
  step.value = static_cast<int32_t>(details.messages.size());
  details.messages.push_back(message);
  steps.push_back(step);
}

StepDetails::TextSpan SpanIn(std::string_view line, std::string_view part) {
  return {static_cast<uint32_t>(part.data() - line.data()), static_cast<uint32_t>(part.size())};
}

std::string_view TextOf(std::string_view line, StepDetails::TextSpan span) {
  return line.substr(span.at, span.size);
}

// The place of a line whose keyword is `keyword_size` characters long, read
// from `event` (trimmed, in upper case) as the window's player always has:
// the text from the second character after the keyword's length, split at
// its first colon. The keyword need not start the line. Throws for a number
// that is not valid, X first.
void ReadPlace(const std::string& event, size_t keyword_size, LineStep& step) {
  const size_t start = keyword_size + 1;
  const std::string rest = start < event.size() ? event.substr(start) : std::string();
  const size_t colon = rest.find(':');
  // Without a colon the X text is empty, which the conversion rejects.
  const std::string x_text = colon == std::string::npos ? std::string() : rest.substr(0, colon);
  const std::string y_text = colon == std::string::npos ? rest : rest.substr(colon + 1);
  step.x = StrToInt(x_text);
  step.y = StrToInt(y_text);
}

void CheckNotches(int32_t notches) {
  if (notches > kMaxWheelNotches || notches < -kMaxWheelNotches) {
    throw TaviloError("'" + std::to_string(notches) + "' notches is more than " +
                      std::to_string(kMaxWheelNotches) + " in one line");
  }
}

// "X:Y:N" after a wheel keyword; a missing part is empty, which the
// conversion rejects.
void ReadWheel(const std::string& event, size_t keyword_size, LineStep& step) {
  const std::string rest = keyword_size + 1 < event.size() ? event.substr(keyword_size + 1) : "";
  const size_t first = rest.find(':');
  const size_t second = first == std::string::npos ? first : rest.find(':', first + 1);
  const auto part = [&rest](size_t from, size_t to) {
    return rest.substr(from, to == std::string::npos ? std::string::npos : to - from);
  };
  step.x = StrToInt(first == std::string::npos ? rest : part(0, first));
  step.y = StrToInt(first == std::string::npos ? std::string() : part(first + 1, second));
  step.value =
      StrToInt(second == std::string::npos ? std::string() : part(second + 1, std::string::npos));
  CheckNotches(step.value);
}

// "N" after a scroll keyword: notches where the pointer is.
void ReadScroll(const std::string& event, size_t keyword_size, LineStep& step) {
  step.value = StrToInt(keyword_size + 1 < event.size() ? event.substr(keyword_size + 1) : "");
  CheckNotches(step.value);
}

// "DX:DY" after the motion keyword, each within kMaxMotionStep; a missing
// part is empty, which the conversion rejects.
void ReadMotion(const std::string& event, size_t keyword_size, LineStep& step) {
  ReadPlace(event, keyword_size, step);
  for (const int32_t distance : {step.x, step.y}) {
    if (distance > kMaxMotionStep || distance < -kMaxMotionStep) {
      throw TaviloError("'" + std::to_string(distance) + "' is a longer motion than " +
                        std::to_string(kMaxMotionStep) + " in one line");
    }
  }
}

// "NAME:DOWN", ":UP" or ":CLICK" after the button keyword: a press,
// release or click where the pointer is. Throws for a name or a word it
// does not know.
void ReadButtonHere(const std::string& event, LineStep& step) {
  const size_t start = std::strlen(kButtonKeyword) + 1;
  const std::string rest = start < event.size() ? event.substr(start) : std::string();
  const size_t colon = rest.find(':');
  const std::string name = rest.substr(0, colon);
  const std::string word = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
  bool found = false;
  for (uint8_t b = 0; b < std::size(kMouseButtons); ++b) {
    if (SameIgnoringAsciiCase(name, kMouseButtons[b].name)) {
      step.button = b;
      found = true;
    }
  }
  if (!found || (word != kButtonDownWord && word != kButtonUpWord && word != kButtonClickWord)) {
    throw TaviloError(
        "a BUTTON line reads BUTTON:NAME:DOWN, UP or CLICK, the name one of left, "
        "middle, right, back, forward");
  }
  step.action = word == kButtonDownWord ? StepAction::Press
                : word == kButtonUpWord ? StepAction::Release
                                        : StepAction::Click;
  step.value = LineStep::kHere;
}

// The window of a WINDOW line: "X:Y:W:H:CLASS:TITLE" after the keyword's
// colon, the title the rest of the line as stored; or NONE. Throws for a
// number that is not valid, a negative size or a missing field.
WindowStep ReadWindow(std::string_view line) {
  const auto not_a_window = [line] {
    return TaviloError("'" + std::string(TrimmedLine(line)) +
                       "' is not a window: WINDOW:X:Y:W:H:CLASS:TITLE");
  };
  size_t at = line.find(':');
  WindowStep place;
  if (at != std::string_view::npos &&
      SameIgnoringAsciiCase(TrimmedLine(line.substr(at + 1)), kNoWindowText)) {
    place.none = true;
    return place;
  }
  int32_t* const numbers[] = {&place.x, &place.y, &place.width, &place.height};
  for (int32_t* number : numbers) {
    const size_t colon = at == std::string_view::npos ? at : line.find(':', at + 1);
    if (colon == std::string_view::npos) throw not_a_window();
    *number = StrToInt(std::string(line.substr(at + 1, colon - at - 1)));
    at = colon;
  }
  const size_t colon = line.find(':', at + 1);
  if (colon == std::string_view::npos) throw not_a_window();
  if (place.width < 0 || place.height < 0) {
    throw TaviloError("'" + std::to_string(place.width) + "x" + std::to_string(place.height) +
                      "' is not the size of a window");
  }
  place.window_class = line.substr(at + 1, colon - at - 1);
  place.title = line.substr(colon + 1);
  return place;
}

// The look of a LOOK line: "X:Y:W:H:DATA" after the keyword's colon.
// Throws for a number that is not valid, a missing field, a size out of
// bounds or data that does not decode.
LookStep ReadLook(std::string_view line) {
  const std::string_view trimmed = TrimmedLine(line);
  LookStep look;
  size_t at = trimmed.find(':');
  int32_t* const numbers[] = {&look.x, &look.y, &look.width, &look.height};
  for (int32_t* number : numbers) {
    const size_t colon = trimmed.find(':', at + 1);
    if (colon == std::string_view::npos) {
      throw TaviloError("a LOOK line reads LOOK:X:Y:W:H:DATA");
    }
    *number = StrToInt(std::string(trimmed.substr(at + 1, colon - at - 1)));
    at = colon;
  }
  look.data = trimmed.substr(at + 1);
  RgbImage picture;
  std::string why;
  if (!DecodeLookData(look.data, look.width, look.height, picture, why)) throw TaviloError(why);
  return look;
}

// A line that leads with `kind`: that one step.
void ReadLeadingLine(const LineKind& kind, std::string_view line, std::string_view trimmed,
                     std::vector<LineStep>& steps, StepDetails& details) {
  LineStep step{kind.action, kind.button};
  if (kind.action == StepAction::KeyDown || kind.action == StepAction::KeyUp) {
    // The name keeps its case: X tells egrave from Egrave.
    const std::string_view name = trimmed.substr(std::min(trimmed.size(), trimmed.find(':') + 1));
    step.value = static_cast<int32_t>(details.key_names.size());
    details.key_names.push_back(SpanIn(line, name));
    steps.push_back(step);
    return;
  }
  try {
    if (kind.action == StepAction::Window) {
      const WindowStep place = ReadWindow(line);
      step.x = place.x;
      step.y = place.y;
      step.value = static_cast<int32_t>(details.windows.size());
      // WINDOW:NONE has no class or title: empty spans at the line's start.
      details.windows.push_back(
          {place.none, place.width, place.height,
           place.none ? StepDetails::TextSpan{} : SpanIn(line, place.window_class),
           place.none ? StepDetails::TextSpan{} : SpanIn(line, place.title)});
      steps.push_back(step);
      return;
    }
    if (kind.action == StepAction::Look) {
      const LookStep look = ReadLook(line);
      step.x = look.x;
      step.y = look.y;
      step.value = static_cast<int32_t>(details.looks.size());
      details.looks.push_back({look.width, look.height, SpanIn(line, look.data)});
      steps.push_back(step);
      return;
    }
    const std::string event = UpperAsciiCopy(trimmed);
    if (kind.button == LineStep::kHere &&
        (kind.action == StepAction::Wheel || kind.action == StepAction::HorizontalWheel)) {
      ReadScroll(event, std::strlen(kind.keyword), step);
    } else if (kind.action == StepAction::Wheel || kind.action == StepAction::HorizontalWheel) {
      ReadWheel(event, std::strlen(kind.keyword), step);
    } else if (kind.action == StepAction::Motion) {
      ReadMotion(event, std::strlen(kind.keyword), step);
    } else if (std::strcmp(kind.keyword, kButtonKeyword) == 0) {
      ReadButtonHere(event, step);
    } else {
      ReadPlace(event, std::strlen(kind.keyword), step);
    }
  } catch (const TaviloError& error) {
    Fail(kind.action, error.what(), steps, details);
    return;
  }
  steps.push_back(step);
}

// A plain decimal number that StrToInt reads as it is: an optional minus,
// one to ten digits, within 32 bits.
bool PlainNumber(std::string_view text, int32_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > 10) return false;
  int64_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (negative) number = -number;
  if (number < INT32_MIN || number > INT32_MAX) return false;
  value = static_cast<int32_t>(number);
  return true;
}

// The lines a recorder writes (a keyword found anywhere, in capitals, a
// colon, then X:Y in plain decimal, or a pause's number), read without a
// copy: they are nearly every line of a recording. False for any other
// line, which the general rules read; both give the same steps (no keyword
// holds another, and these keywords never lead a line).
bool ReadPlainLine(std::string_view line, std::vector<LineStep>& steps) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view keyword = line.substr(0, colon);
  const std::string_view rest = line.substr(colon + 1);
  for (const LineKind& kind : LineKinds()) {
    if (kind.leading || keyword != kind.keyword) continue;
    LineStep step{kind.action, kind.button};
    if (kind.action == StepAction::Wait) {
      int32_t wait = 0;
      if (!PlainNumber(rest, wait)) return false;
      const int64_t sum = int64_t{wait} + kPauseLineExtraMilliseconds;
      step.value = sum < 0 || sum > INT32_MAX ? -1 : static_cast<int32_t>(sum);
    } else {
      const size_t second = rest.find(':');
      if (second == std::string_view::npos || !PlainNumber(rest.substr(0, second), step.x) ||
          !PlainNumber(rest.substr(second + 1), step.y)) {
        return false;
      }
    }
    steps.push_back(step);
    return true;
  }
  return false;
}

}  // namespace

StepGroup GroupOf(StepAction action) {
  switch (action) {
    case StepAction::Wait:
      return StepGroup::Always;
    case StepAction::Window:
      return StepGroup::Windows;
    case StepAction::Look:
      return StepGroup::Looks;
    case StepAction::Move:
    case StepAction::Motion:
      return StepGroup::Moves;
    case StepAction::KeyDown:
    case StepAction::KeyUp:
      return StepGroup::Keys;
    case StepAction::Click:
    case StepAction::Press:
    case StepAction::Release:
    case StepAction::Wheel:
    case StepAction::HorizontalWheel:
      break;
  }
  return StepGroup::Clicks;
}

bool PressesIntoAWindow(StepAction action) {
  switch (action) {
    case StepAction::Click:
    case StepAction::Press:
    case StepAction::Wheel:
    case StepAction::HorizontalWheel:
    case StepAction::KeyDown:
    case StepAction::Look:
      return true;
    case StepAction::Wait:
    case StepAction::Move:
    case StepAction::Motion:
    case StepAction::Release:
    case StepAction::KeyUp:
    case StepAction::Window:
      break;
  }
  return false;
}

const std::vector<LineKind>& LineKinds() {
  static const std::vector<LineKind> kinds = MakeLineKinds();
  return kinds;
}

const LineKind* KindOf(const LineStep& step) {
  // A failed step's value is its message's index, not kHere.
  const bool here = !step.failed &&
                    (step.action == StepAction::Click || step.action == StepAction::Press ||
                     step.action == StepAction::Release) &&
                    step.value == LineStep::kHere;
  for (const LineKind& kind : LineKinds()) {
    if (here) {
      if (std::strcmp(kind.keyword, kButtonKeyword) == 0) return &kind;
      continue;
    }
    if (kind.action == step.action && kind.button == step.button) return &kind;
  }
  return nullptr;
}

std::string_view KeyNameOf(const ReadLine& line, const LineStep& step) {
  return TextOf(line.text, line.details->key_names[static_cast<size_t>(step.value)]);
}

WindowStep WindowOf(const ReadLine& line, const LineStep& step) {
  const StepDetails::WindowFields& fields = line.details->windows[static_cast<size_t>(step.value)];
  WindowStep window;
  window.none = fields.none;
  if (fields.none) return window;
  window.x = step.x;
  window.y = step.y;
  window.width = fields.width;
  window.height = fields.height;
  window.window_class = TextOf(line.text, fields.window_class);
  window.title = TextOf(line.text, fields.title);
  return window;
}

LookStep LookOf(const ReadLine& line, const LineStep& step) {
  const StepDetails::LookFields& fields = line.details->looks[static_cast<size_t>(step.value)];
  return {step.x, step.y, fields.width, fields.height, TextOf(line.text, fields.data)};
}

void VisitStep(const ReadLine& line, const LineStep& step, StepVisitor& visitor) {
  if (step.failed) {
    throw TaviloError(line.details->messages[static_cast<size_t>(step.value)], ErrorKind::Line);
  }
  switch (step.action) {
    case StepAction::Wait:
      visitor.Wait({step.value});
      return;
    case StepAction::Move:
      visitor.Move({step.x, step.y});
      return;
    case StepAction::Click:
    case StepAction::Press:
    case StepAction::Release:
      visitor.Button({step.action, step.button, step.x, step.y, step.value == LineStep::kHere});
      return;
    case StepAction::KeyDown:
    case StepAction::KeyUp:
      visitor.Key({step.action == StepAction::KeyDown, KeyNameOf(line, step)});
      return;
    case StepAction::Wheel:
    case StepAction::HorizontalWheel:
      visitor.Wheel({step.action == StepAction::HorizontalWheel, step.x, step.y, step.value,
                     step.button == LineStep::kHere});
      return;
    case StepAction::Window:
      visitor.Window(WindowOf(line, step));
      return;
    case StepAction::Look:
      visitor.Look(LookOf(line, step));
      return;
    case StepAction::Motion:
      visitor.Motion({step.x, step.y});
      return;
  }
}

std::string WindowClassText(std::string_view window_class) {
  std::string text = CleanLineText(window_class, kMaxWindowTextBytes);
  std::replace(text.begin(), text.end(), ':', '_');
  return text;
}

std::string WindowTitleText(std::string_view title) {
  return CleanLineText(title, kMaxWindowTextBytes);
}

std::string ButtonHereLine(int button, const char* word) {
  std::string name = kMouseButtons[button].name;
  for (char& c : name) c = UpperAscii(c);
  return std::string(kButtonKeyword) + ":" + name + ":" + word;
}

std::string NoWindowLine() {
  return std::string(kWindowKeyword) + ":" + kNoWindowText;
}

std::string WindowLine(int32_t x, int32_t y, int32_t width, int32_t height,
                       std::string_view window_class, std::string_view title) {
  return std::string(kWindowKeyword) + ":" + PositionText(x, y) + ":" +
         PositionText(width, height) + ":" + WindowClassText(window_class) + ":" +
         WindowTitleText(title);
}

std::string_view TrimmedLine(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

// A line that leads with a leading kind is that kind alone. Any other line
// is searched for the other keywords: the pause as stored (case and blanks
// count, its number from the seventh character), the rest trimmed and in
// upper case, each found anywhere.
void ReadEventLine(std::string_view line, std::vector<LineStep>& steps, StepDetails& details) {
  if (ReadPlainLine(line, steps)) return;
  const std::string_view trimmed = TrimmedLine(line);
  const std::string_view lead = trimmed.substr(0, trimmed.find(':'));
  for (const LineKind& kind : LineKinds()) {
    if (kind.leading && SameIgnoringAsciiCase(lead, kind.keyword)) {
      ReadLeadingLine(kind, line, trimmed, steps, details);
      return;
    }
  }

  if (line.find(kPauseKeyword) != std::string_view::npos) {
    try {
      const std::string number(line.size() > 6 ? line.substr(6) : std::string_view());
      // A sum below 0 or beyond 32 bits (a hand-edited value) waits nothing
      // rather than weeks.
      const int64_t wait = int64_t{StrToInt(number)} + kPauseLineExtraMilliseconds;
      LineStep step{StepAction::Wait};
      step.value = wait < 0 || wait > INT32_MAX ? -1 : static_cast<int32_t>(wait);
      steps.push_back(step);
    } catch (const TaviloError& error) {
      Fail(StepAction::Wait, error.what(), steps, details);
    }
  }

  const std::string event = UpperAsciiCopy(trimmed);
  for (const LineKind& kind : LineKinds()) {
    if (kind.leading || kind.action == StepAction::Wait) continue;
    if (event.find(kind.keyword) == std::string::npos) continue;
    LineStep step{kind.action, kind.button};
    try {
      ReadPlace(event, std::strlen(kind.keyword), step);
    } catch (const TaviloError& error) {
      Fail(kind.action, error.what(), steps, details);
      continue;
    }
    steps.push_back(step);
  }
}

}  // namespace tavilo
