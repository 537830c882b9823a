#pragma once

#include "input/desktop_input.h"

namespace tavilo {

// A desktop that hands every call to another: a wrapper overrides only what
// it changes (the player's tracking of what is held, the command line's
// speed and stops).
class ForwardingDesktop : public DesktopInput {
 public:
  explicit ForwardingDesktop(DesktopInput& input) : input_(input) {}

  void SetCursorPos(int32_t x, int32_t y) override { input_.SetCursorPos(x, y); }
  bool MoveBy(int32_t dx, int32_t dy) override { return input_.MoveBy(dx, dy); }
  void InjectButton(int button, bool down) override { input_.InjectButton(button, down); }
  void Sleep(uint64_t milliseconds) override { input_.Sleep(milliseconds); }
  void SleepRealTime(uint64_t milliseconds) override { input_.SleepRealTime(milliseconds); }
  bool KeyEvent(std::string_view name, bool down) override { return input_.KeyEvent(name, down); }
  void Wheel(bool horizontal, int32_t notches) override { input_.Wheel(horizontal, notches); }
  void Settle() override { input_.Settle(); }
  bool GetScreenSize(int32_t& width, int32_t& height) override {
    return input_.GetScreenSize(width, height);
  }
  void WhenLost(std::function<void(const std::string& why)> last_words) override {
    input_.WhenLost(std::move(last_words));
  }
  DesktopSensing* Sensing() override { return input_.Sensing(); }
  DesktopWindows* Windows() override { return input_.Windows(); }
  std::string WhyNoWindows() override { return input_.WhyNoWindows(); }
  DesktopScreen* Screen() override { return input_.Screen(); }

 protected:
  DesktopInput& input_;
};

}  // namespace tavilo
