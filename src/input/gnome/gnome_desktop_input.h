#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/desktop_factory.h"
#include "input/desktop_input.h"
#include "input/flush_batch.h"
#include "input/gnome/mutter_session.h"
#include "input/gnome/pipewire_screen.h"
#include "input/gnome/shell_extension.h"
#include "input/gnome/shell_sensing.h"
#include "input/gnome/shell_windows.h"
#include "input/held_set.h"
#include "input/sleep_schedule.h"
#include "input/wayland/seat_watch.h"

namespace tavilo {

// GNOME: playback through mutter's remote-desktop session (MutterSession);
// the pointer read, stop keys taken and the windows told through Tavilo's
// shell extension (ShellExtension), which alone can, as GNOME lets no client
// do so. Places are layout coordinates; a move goes
// to the monitor that holds the place. Keys are typed by their keysym, so
// mutter's own keymap types them. mutter adds the session's pointer and
// keyboard to the seat at each one's first event; a seat that had none
// tells its clients only then, and they lose what comes before they take
// it. So on such a seat the devices are brought in first, by events that
// change little (MutterSession::BringInDevices), and the run waits until the seat has them and its
// clients have had the time to take them (SeatWatch). What is held when it
// closes is let go.
class GnomeDesktopInput : public DesktopInput {
 public:
  // Throws TaviloError (ErrorKind::Desktop) saying what failed; for
  // DesktopNeed::Sensing, also when the extension does not serve this
  // program. To play, it plays without.
  explicit GnomeDesktopInput(DesktopNeed need);
  ~GnomeDesktopInput() override;
  GnomeDesktopInput(const GnomeDesktopInput&) = delete;
  GnomeDesktopInput& operator=(const GnomeDesktopInput&) = delete;

  void SetCursorPos(int32_t x, int32_t y) override;
  bool MoveBy(int32_t dx, int32_t dy) override;
  void InjectButton(int button, bool down) override;
  void Sleep(uint64_t milliseconds) override;
  bool KeyEvent(std::string_view name, bool down) override;
  void Wheel(bool horizontal, int32_t notches) override;
  void Settle() override;
  bool GetScreenSize(int32_t& width, int32_t& height) override;
  void WhenLost(std::function<void(const std::string& why)> last_words) override;
  // Through Tavilo's GNOME Shell extension, where it serves this program.
  DesktopSensing* Sensing() override { return sensing_.get(); }
  DesktopWindows* Windows() override { return windows_.get(); }
  std::string WhyNoWindows() override { return no_extension_; }
  // Through PipeWire, from the session's screen casts, when first asked.
  DesktopScreen* Screen() override;

 private:
  // Notes an event sent, and writes the queue when it has grown.
  void Sent();

  // Made before the session starts, so that it knows what the seat had.
  SeatWatch seat_;
  MutterSession session_;
  std::shared_ptr<ShellExtension> extension_;
  std::unique_ptr<ShellSensing> sensing_;
  std::unique_ptr<ShellWindows> windows_;
  std::string no_extension_;  // why there is none
  // The extension's last words before these, given back when this closes.
  std::function<void(const std::string&)> earlier_last_words_;
  bool last_words_set_ = false;
  // After the session, so it goes first.
  std::unique_ptr<PipeWireScreen> screen_;
  bool screen_tried_ = false;
  HeldSet<int> buttons_down_;
  HeldSet<uint32_t> keysyms_down_;
  FlushBatch batch_;
  SleepSchedule sleep_schedule_;
};

}  // namespace tavilo
