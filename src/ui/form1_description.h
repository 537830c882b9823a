#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "host/window_host.h"
#include "ui/main_window_commands.h"

namespace tavilo {

// Form1 as the user sees it, written down once: both frontends build their
// controls from this description, the Windows frontend's control ids are
// indexes into it, and the tests find the buttons by it. Sizes are pixels at
// 96 dpi.
namespace form1 {

inline constexpr int kClientWidth = 404;
inline constexpr int kClientHeight = 345;
// Panel1 fills the left edge; Memo1, the splitter and Memo2 share the rest.
inline constexpr int kPanelWidth = 89;
inline constexpr int kMemo1Width = 160;
inline constexpr int kSplitterWidth = 3;
inline constexpr int kMemo2Width = kClientWidth - kPanelWidth - kMemo1Width - kSplitterWidth;

inline constexpr int kTimer1Interval = kRecordingTickMilliseconds;
inline constexpr int kTimer3Interval = 100;
inline constexpr int kBalloonMilliseconds = 10000;

enum class ControlKind { Button, CheckBox };

struct Control {
  const char* name;
  const char* caption;
  ControlKind kind;
  // The place in Panel1.
  int left;
  int top;
  int width;
  int height;
  // What a button runs; null for a check box.
  void (MainWindowCommands::*command)();
};

// The panel's controls in tab order (which follows the two memos).
inline constexpr Control kControls[] = {
    {"Button1", "Record", ControlKind::Button, 6, 9, 75, 25, &MainWindowCommands::StartRecording},
    {"Button2", "Play", ControlKind::Button, 6, 40, 75, 25, &MainWindowCommands::StartPlayback},
    {"btnTest", "Test", ControlKind::Button, 6, 304, 75, 25,
     &MainWindowCommands::StartKeyStateProbe},
    {"btnClear", "Clear", ControlKind::Button, 6, 141, 75, 25, &MainWindowCommands::ClearList},
    {"chkCycle", "Cycle play", ControlKind::CheckBox, 6, 71, 71, 17, nullptr},
    {"chkSkipMoves", "Skip Moves", ControlKind::CheckBox, 6, 89, 97, 17, nullptr},
    {"chkSkipClicks", "Skip Clicks", ControlKind::CheckBox, 6, 107, 97, 17, nullptr},
    {"btnSave", "Save", ControlKind::Button, 6, 180, 75, 25, &MainWindowCommands::SaveList},
    {"btnLoad", "Load", ControlKind::Button, 6, 212, 75, 25, &MainWindowCommands::LoadList},
};
inline constexpr size_t kControlCount = std::size(kControls);

// The index of the control with this name; kControlCount when there is none.
constexpr size_t IndexOf(std::string_view name) {
  for (size_t i = 0; i < kControlCount; ++i) {
    if (name == kControls[i].name) return i;
  }
  return kControlCount;
}

// The check box behind each playback option.
constexpr size_t IndexOf(OptionBox box) {
  switch (box) {
    case OptionBox::CyclePlay:
      return IndexOf("chkCycle");
    case OptionBox::SkipMoves:
      return IndexOf("chkSkipMoves");
    case OptionBox::SkipClicks:
      return IndexOf("chkSkipClicks");
  }
  return kControlCount;
}

}  // namespace form1
}  // namespace tavilo
