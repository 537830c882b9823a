#include "input/key_names.h"

#include <algorithm>
#include <iterator>

#include "base/ascii_text.h"

namespace tavilo {

// Virtual keys are Windows' (winuser.h); KP_Enter shares Return's, as
// Windows tells the two apart only by the extended-key flag.
const KeyName kKeyNames[] = {
    {"a", 0x41},
    {"b", 0x42},
    {"c", 0x43},
    {"d", 0x44},
    {"e", 0x45},
    {"f", 0x46},
    {"g", 0x47},
    {"h", 0x48},
    {"i", 0x49},
    {"j", 0x4A},
    {"k", 0x4B},
    {"l", 0x4C},
    {"m", 0x4D},
    {"n", 0x4E},
    {"o", 0x4F},
    {"p", 0x50},
    {"q", 0x51},
    {"r", 0x52},
    {"s", 0x53},
    {"t", 0x54},
    {"u", 0x55},
    {"v", 0x56},
    {"w", 0x57},
    {"x", 0x58},
    {"y", 0x59},
    {"z", 0x5A},
    {"0", 0x30},
    {"1", 0x31},
    {"2", 0x32},
    {"3", 0x33},
    {"4", 0x34},
    {"5", 0x35},
    {"6", 0x36},
    {"7", 0x37},
    {"8", 0x38},
    {"9", 0x39},
    {"F1", 0x70},
    {"F2", 0x71},
    {"F3", 0x72},
    {"F4", 0x73},
    {"F5", 0x74},
    {"F6", 0x75},
    {"F7", 0x76},
    {"F8", 0x77},
    {"F9", 0x78},
    {"F10", 0x79},
    {"F11", 0x7A},
    {"F12", 0x7B},
    {"F13", 0x7C},
    {"F14", 0x7D},
    {"F15", 0x7E},
    {"F16", 0x7F},
    {"F17", 0x80},
    {"F18", 0x81},
    {"F19", 0x82},
    {"F20", 0x83},
    {"F21", 0x84},
    {"F22", 0x85},
    {"F23", 0x86},
    {"F24", 0x87},
    {"Return", 0x0D},
    {"Escape", 0x1B},
    {"BackSpace", 0x08},
    {"Tab", 0x09},
    {"space", 0x20},
    {"Shift_L", 0xA0},
    {"Shift_R", 0xA1},
    {"Control_L", 0xA2},
    {"Control_R", 0xA3},
    {"Alt_L", 0xA4},
    {"Alt_R", 0xA5},
    {"Super_L", 0x5B},
    {"Super_R", 0x5C},
    {"Menu", 0x5D},
    {"Caps_Lock", 0x14},
    {"Num_Lock", 0x90},
    {"Scroll_Lock", 0x91},
    {"Pause", 0x13},
    {"Print", 0x2C},
    {"Insert", 0x2D},
    {"Delete", 0x2E},
    {"Home", 0x24},
    {"End", 0x23},
    {"Prior", 0x21},
    {"Next", 0x22},
    {"Left", 0x25},
    {"Up", 0x26},
    {"Right", 0x27},
    {"Down", 0x28},
    {"minus", 0xBD},
    {"equal", 0xBB},
    {"bracketleft", 0xDB},
    {"bracketright", 0xDD},
    {"backslash", 0xDC},
    {"semicolon", 0xBA},
    {"apostrophe", 0xDE},
    {"grave", 0xC0},
    {"comma", 0xBC},
    {"period", 0xBE},
    {"slash", 0xBF},
    {"less", 0xE2},
    {"KP_0", 0x60},
    {"KP_1", 0x61},
    {"KP_2", 0x62},
    {"KP_3", 0x63},
    {"KP_4", 0x64},
    {"KP_5", 0x65},
    {"KP_6", 0x66},
    {"KP_7", 0x67},
    {"KP_8", 0x68},
    {"KP_9", 0x69},
    {"KP_Multiply", 0x6A},
    {"KP_Add", 0x6B},
    {"KP_Subtract", 0x6D},
    {"KP_Decimal", 0x6E},
    {"KP_Divide", 0x6F},
    {"KP_Enter", 0x0D},
    {"XF86AudioMute", 0xAD},
    {"XF86AudioLowerVolume", 0xAE},
    {"XF86AudioRaiseVolume", 0xAF},
    {"XF86AudioNext", 0xB0},
    {"XF86AudioPrev", 0xB1},
    {"XF86AudioStop", 0xB2},
    {"XF86AudioPlay", 0xB3},
    {"XF86Back", 0xA6},
    {"XF86Forward", 0xA7},
};
const size_t kKeyNameCount = std::size(kKeyNames);

const KeyName* FindKeyName(std::string_view name) {
  for (size_t i = 0; i < kKeyNameCount; ++i) {
    if (SameIgnoringAsciiCase(name, kKeyNames[i].name)) return &kKeyNames[i];
  }
  return nullptr;
}

std::string CanonicalKeyName(std::string_view name) {
  if (const KeyName* key = FindKeyName(name)) return key->name;
  return std::string(name);
}

bool SameKeyName(std::string_view a, std::string_view b) {
  const KeyName* key = FindKeyName(a);
  return key != nullptr ? key == FindKeyName(b) : a == b;
}

std::string NotAKeyMessage(std::string_view name) {
  return "'" + std::string(name) + "' is not the name of a key";
}

bool IsKeyName(std::string_view name) {
  return FindKeyName(name) != nullptr || IsKeysymName(name);
}

const KeyName& PlaybackStopKey() {
  static const KeyName& key = *FindKeyName(kPlaybackStopKeyName);
  return key;
}

const KeyName& RecordingStopKey() {
  static const KeyName& key = *FindKeyName(kRecordingStopKeyName);
  return key;
}

}  // namespace tavilo
