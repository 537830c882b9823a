/*
 * Replays a recording's steps on a virtual pointer and clock and gathers what they leave behind as
 * marks to draw. DrawLine hands each step to the visitor methods, which append to one shared
 * RecordingMarks. The pointer changes only in SetCursorPos, so the path, the bounds and the count
 * of places stay in step. Lines must come in playing order, because held keys, pressed buttons and
 * the open text label carry over from one line to the next. Finish comes last and ends the drags
 * still open.
 */
#include "picture/picture_model.h"

#include <algorithm>
#include <climits>

#include "base/ascii_text.h"
#include "base/mouse_buttons.h"
#include "base/png_image.h"
#include "base/tavilo_error.h"
#include "script/event_lines.h"
#include "script/look_data.h"

namespace tavilo {
namespace {

// What a key types: plain and with Shift, for the keys that type a symbol.
struct KeyText {
  const char* name;
  const char* plain;
  const char* shifted;
};
// The pairs are those of a US keyboard. A key that is neither here nor a letter is shown by its
// name in angle quotes instead.
constexpr KeyText kKeyTexts[] = {
    {"space", " ", " "},
    {"Return", "\u23CE", "\u23CE"},
    {"KP_Enter", "\u23CE", "\u23CE"},
    {"Tab", "\u21E5", "\u21E4"},
    {"BackSpace", "\u232B", "\u232B"},
    {"Escape", "\u238B", "\u238B"},
    {"minus", "-", "_"},
    {"equal", "=", "+"},
    {"bracketleft", "[", "{"},
    {"bracketright", "]", "}"},
    {"backslash", "\\", "|"},
    {"semicolon", ";", ":"},
    {"apostrophe", "'", "\""},
    {"grave", "`", "~"},
    {"comma", ",", "<"},
    {"period", ".", ">"},
    {"slash", "/", "?"},
    {"1", "1", "!"},
    {"2", "2", "@"},
    {"3", "3", "#"},
    {"4", "4", "$"},
    {"5", "5", "%"},
    {"6", "6", "^"},
    {"7", "7", "&"},
    {"8", "8", "*"},
    {"9", "9", "("},
    {"0", "0", ")"},
    {"exclam", "!", "!"},
    {"at", "@", "@"},
    {"numbersign", "#", "#"},
    {"dollar", "$", "$"},
    {"percent", "%", "%"},
    {"asciicircum", "^", "^"},
    {"ampersand", "&", "&"},
    {"asterisk", "*", "*"},
    {"parenleft", "(", "("},
    {"parenright", ")", ")"},
    {"underscore", "_", "_"},
    {"plus", "+", "+"},
    {"colon", ":", ":"},
    {"quotedbl", "\"", "\""},
    {"less", "<", "<"},
    {"greater", ">", ">"},
    {"question", "?", "?"},
    {"bar", "|", "|"},
    {"asciitilde", "~", "~"},
    {"braceleft", "{", "{"},
    {"braceright", "}", "}"},
    {"KP_Add", "+", "+"},
    {"KP_Subtract", "-", "-"},
    {"KP_Multiply", "*", "*"},
    {"KP_Divide", "/", "/"},
    {"KP_Decimal", ".", "."},
};

// Modifiers other than Shift show as a prefix of the next key.
constexpr struct {
  const char* name;
  const char* prefix;
} kModifiers[] = {
    {"Control_L", "Ctrl+"}, {"Control_R", "Ctrl+"}, {"Alt_L", "Alt+"},
    {"Alt_R", "Alt+"},      {"Super_L", "Super+"},  {"Super_R", "Super+"},
};

bool IsShift(std::string_view name) {
  return SameKeyName(name, "Shift_L") || SameKeyName(name, "Shift_R");
}

}  // namespace

void MarkCollector::Extend(PicturePoint at) {
  marks_.bounds.Note(at.x, at.y);
}

void MarkCollector::SetCursorPos(int32_t x, int32_t y) {
  const PicturePoint at{x, y};
  // The first place counts as a move even at 0:0, where pointer_ starts; without the empty check a
  // path beginning there would lose its start.
  const bool moved = marks_.path.empty() || at.x != pointer_.x || at.y != pointer_.y;
  pointer_ = at;
  Extend(at);
  if (!moved) return;
  ++marks_.places;
  label_open_ = false;
  // A path too long to keep keeps every other place, and from then on
  // every other one of those that come: a picture's worth, in bounded
  // memory, whatever the recording's length.
  if (++since_kept_ < path_stride_ && !marks_.path.empty()) return;
  since_kept_ = 0;
  marks_.path.push_back({at, marks_.time});
  if (marks_.path.size() < kMostPathPoints) return;
  // At 1,048,576 points the even indexes stay, which leaves 524,288, and the stride goes from 1 to
  // 2. Index 0 survives each halving, so the path still begins at the first place.
  size_t kept = 0;
  for (size_t i = 0; i < marks_.path.size(); i += 2) marks_.path[kept++] = marks_.path[i];
  marks_.path.resize(kept);
  path_stride_ *= 2;
}

void MarkCollector::Sleep(uint64_t milliseconds) {
  marks_.time += milliseconds;
  // The pause does not close the open label, so typing that goes on after it stays in one text.
  if (milliseconds >= kLongPauseMilliseconds) marks_.rings.push_back({pointer_, milliseconds});
}

void MarkCollector::Type(const std::string& text) {
  if (!label_open_ || marks_.typed.empty()) {
    marks_.typed.push_back({pointer_, {}});
    label_open_ = true;
  }
  marks_.typed.back().text += text;
}

bool MarkCollector::KeyEvent(std::string_view name, bool down) {
  if (!IsKeyName(name)) return false;
  ++marks_.key_lines;
  if (!down) {
    keys_down_.Release(name);
    return true;
  }
  keys_down_.Press(name);
  // Modifiers and Caps Lock type nothing themselves. Letters follow Shift alone, so Caps Lock does
  // not change their case here.
  if (IsShift(name) || SameKeyName(name, "Caps_Lock")) return true;
  for (const auto& modifier : kModifiers) {
    if (SameKeyName(name, modifier.name)) return true;
  }
  bool shift = false;
  std::string prefix;
  for (const std::string& key : keys_down_.Values()) {
    shift = shift || IsShift(key);
    for (const auto& modifier : kModifiers) {
      // The search keeps both Ctrl keys held together from giving the prefix twice.
      if (SameKeyName(key, modifier.name) && prefix.find(modifier.prefix) == std::string::npos) {
        prefix += modifier.prefix;
      }
    }
  }
  std::string text;
  const std::string key = CanonicalKeyName(name);
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
    text = std::string(1, shift ? UpperAscii(key[0]) : key[0]);
  } else {
    for (const KeyText& key_text : kKeyTexts) {
      if (SameKeyName(name, key_text.name)) text = shift ? key_text.shifted : key_text.plain;
    }
    if (text.empty()) text = "\u2039" + key + "\u203A";  // <F5>
  }
  // With Control_L and Shift_L held, the key a gives the text A and the prefix Ctrl+, shown as one
  // quoted Ctrl+A. Shift is not named, since the text already shows it.
  Type(prefix.empty() ? text : "\u2039" + prefix + text + "\u203A");
  return true;
}

void MarkCollector::DrawLine(const ReadLine& line) {
  // Button and EndDrag index this by button id, so it needs its full size before the first step.
  // Finish takes an empty one to mean that no line came.
  if (buttons_down_.empty()) buttons_down_.resize(kMouseButtonCount);
  for (const LineStep& step : line.steps) VisitStep(line, step, *this);
}

void MarkCollector::Wait(const WaitStep& step) {
  if (step.milliseconds >= 0) Sleep(static_cast<uint32_t>(step.milliseconds));
}

void MarkCollector::Move(const MoveStep& step) {
  SetCursorPos(step.x, step.y);
}

void MarkCollector::Button(const ButtonStep& step) {
  if (!step.here) SetCursorPos(step.x, step.y);
  if (step.action == StepAction::Press) {
    buttons_down_[static_cast<size_t>(step.button)] = {true, pointer_};
  } else if (step.action == StepAction::Release) {
    EndDrag(step.button);
  } else {
    marks_.clicks.push_back({pointer_, step.button});
    // Text typed after a click starts a new label even when the pointer has not moved.
    label_open_ = false;
  }
}

void MarkCollector::Key(const KeyStep& step) {
  if (!KeyEvent(step.name, step.down))
    throw TaviloError(NotAKeyMessage(step.name), ErrorKind::Line);
}

void MarkCollector::Wheel(const WheelStep& step) {
  if (!step.here) SetCursorPos(step.x, step.y);
  if (step.notches != 0) Turn(step.horizontal, step.notches);
}

// A distance moves the pointer from where it is; a relative recording's
// path starts where the first place left it, or where distances start.
void MarkCollector::Motion(const MotionStep& step) {
  ++marks_.motions;
  if (marks_.path.empty()) {
    marks_.distances_first = true;
    // The start is a place of its own, so the first MOTION line can add two: the start and where
    // the distance leads.
    SetCursorPos(distance_start_.x, distance_start_.y);
  }
  // Summed in 64 bits and held at the ends of the range: 2147483647 plus 5 stays 2147483647
  // instead of overflowing.
  const auto by = [](int32_t from, int32_t distance) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{from} + distance, INT32_MIN, INT32_MAX));
  };
  SetCursorPos(by(pointer_.x, step.dx), by(pointer_.y, step.dy));
}

// A look is shown beside its click, so a person sees what the run waits for.
void MarkCollector::Look(const LookStep& step) {
  RgbImage picture;
  std::string why;
  if (!DecodeLookData(step.data, step.width, step.height, picture, why)) {
    throw TaviloError(why, ErrorKind::Line);
  }
  marks_.looks.push_back({{step.x, step.y}, step.width, step.height, PngDataUri(picture)});
}

// A window is drawn once for each place and size it was recorded at.
void MarkCollector::Window(const WindowStep& place) {
  if (place.none) return;  // the bare desktop has no outline
  // Class and title count too: the same rectangle under a new title gets a mark of its own.
  for (const WindowMark& window : marks_.windows) {
    if (window.at.x == place.x && window.at.y == place.y && window.width == place.width &&
        window.height == place.height && window.window_class == place.window_class &&
        window.title == place.title) {
      return;
    }
  }
  marks_.windows.push_back({{place.x, place.y},
                            place.width,
                            place.height,
                            std::string(place.window_class),
                            std::string(place.title)});
  const auto far = [](int32_t from, int32_t size) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{from} + size, INT32_MAX));
  };
  Extend({place.x, place.y});
  Extend({far(place.x, place.width), far(place.y, place.height)});
}

void MarkCollector::Finish() {
  if (buttons_down_.empty()) return;
  for (int button = 0; button < kMouseButtonCount; ++button) EndDrag(button);
}

void MarkCollector::EndDrag(int button) {
  Down& down = buttons_down_[static_cast<size_t>(button)];
  // A release without a press adds nothing, and clearing the flag lets Finish run after it without
  // a second drag.
  if (!down.down) return;
  down.down = false;
  marks_.drags.push_back({down.at, pointer_, button});
  label_open_ = false;
}

// Turns in a row at one place, one way, are one arrow with their count.
void MarkCollector::Turn(bool horizontal, int32_t notches) {
  // Each move raises places, so leaving and coming back starts a new arrow although the
  // coordinates match. Turns of 2 and then 3 give one mark of 5; a following -1 gives another.
  if (!marks_.wheels.empty() && wheel_places_ == marks_.places) {
    WheelMark& last = marks_.wheels.back();
    if (last.horizontal == horizontal && last.at.x == pointer_.x && last.at.y == pointer_.y &&
        (last.notches > 0) == (notches > 0)) {
      last.notches = static_cast<int32_t>(
          std::clamp<int64_t>(int64_t{last.notches} + notches, INT32_MIN, INT32_MAX));
      return;
    }
  }
  marks_.wheels.push_back({pointer_, horizontal, notches});
  wheel_places_ = marks_.places;
  label_open_ = false;
}

}  // namespace tavilo
