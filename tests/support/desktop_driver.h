#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavilo {

// Drives the desktop from outside, the way a person would, with xdotool.

// Runs a shell command and returns what it printed, without the final blanks.
std::string Shell(const std::string& command);

void Pause(int milliseconds);

// The lines of a text whose lines end with LF or CR LF.
std::vector<std::string> Lines(const std::string& text);

// Polls every 20 ms until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 10000);

// Polls until `read` gives the same text, not empty, twice 300 ms apart,
// and returns it ("" when the time is up first): a window a compositor has
// just shown may still be placed or laid out again.
std::string WaitForSteady(const std::function<std::string()>& read, int milliseconds = 10000);

// The first window with exactly this title, or "" if there is none; `visible`
// asks for it to be mapped too, ready for clicks.
std::string FindWindow(const std::string& name, bool visible = false);
inline bool WindowNamed(const std::string& name, bool visible = false) {
  return !FindWindow(name, visible).empty();
}

// The main window's controls that the end-to-end tests use.
enum class Control { Record, Play, Save, Load, CycleBox };
// A button's centre in the window's client area.
struct Point {
  int x;
  int y;
};
Point ControlCentre(Control control);
// Clicks a button of the main window whose client area starts at `origin` on
// the screen (the top-left corner when there is no window manager).
void ClickControl(Control control, Point origin = {0, 0});

// Presses like a person does: long enough for the 10 ms sampling to see it.
void HoldButton(int button);

// Starts a program with its output thrown away; returns its process id.
int StartProgram(const std::string& program, const std::string& argument = "");
int StartProgram(const std::string& program, const std::vector<std::string>& arguments);
// Ends a program StartProgram started.
void StopProgram(int pid);

}  // namespace tavilo
