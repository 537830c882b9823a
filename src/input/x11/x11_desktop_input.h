#pragma once

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/mouse_buttons.h"
#include "input/desktop_input.h"
#include "input/desktop_screen.h"
#include "input/input_activity.h"
#include "input/input_events.h"
#include "input/input_motion.h"
#include "input/sleep_schedule.h"
#include "input/x11/x11_desktop_windows.h"

typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;

namespace tavilo {

// The desktop operations on an X11 server. Reading uses XQueryPointer and
// XQueryKeymap; moving and clicking go through XTest so that XInput2
// listeners see them as real input. Opens its own display connection.
//
// The backend follows the mouse buttons and the keys itself through XInput2
// raw events on the master devices: each press is counted, also when press
// and release both fall between two reads, and press and release set the
// held state. Reading
// a key state so costs no round trip to the server. The pointer's position
// is asked for on every read while anything has changed in the last
// kStillTime (so a pointer that another program warps, which makes no raw
// event, is followed sample by sample), and after that only when raw motion
// came or the last answer is 100 ms old. Motion is followed only while the
// pointer is read, not while moves are played. The connection is read for
// new raw events at most once a millisecond; a pointer query, and the first
// read after a sleep, make a round trip and so take in everything that came
// before the answer.
//
// Sleeps keep to a schedule (SleepSchedule), so a list of pauses plays with
// its rhythm however long the lines between them take to play.
class X11DesktopInput : public DesktopInput,
                        public DesktopSensing,
                        public DesktopScreen,
                        public InputActivity,
                        public InputEvents,
                        public InputMotion {
 public:
  // `display_name` null means $DISPLAY. Throws TaviloError with a message
  // for the user when there is no display or it lacks XInput 2 or XTest.
  explicit X11DesktopInput(const char* display_name = nullptr);
  ~X11DesktopInput() override;
  X11DesktopInput(const X11DesktopInput&) = delete;
  X11DesktopInput& operator=(const X11DesktopInput&) = delete;

  bool GetCursorPos(CursorPoint& point) override;
  PressState ButtonState(int button) override;
  PressState KeyState(const KeyName& key) override;
  void SetCursorPos(int32_t x, int32_t y) override;
  bool MoveBy(int32_t dx, int32_t dy) override;
  void InjectButton(int button, bool down) override;
  void Sleep(uint64_t milliseconds) override;
  // A key whose unshifted symbol is the named one is pressed; when the
  // keyboard has none, a spare keycode is given the symbol for as long as
  // it is held (as xdotool does), so the key types what it names and
  // nothing else.
  bool KeyEvent(std::string_view name, bool down) override;
  void Wheel(bool horizontal, int32_t notches) override;
  bool GetScreenSize(int32_t& width, int32_t& height) override;
  // Xlib ends the program when the connection breaks; `last_words` runs
  // first.
  void WhenLost(std::function<void(const std::string& why)> last_words) override;

  // InputActivity: the connection's descriptor, and whether nothing has
  // changed for kStillTime.
  int ActivityDescriptor() const override;
  bool Still() override;

  // InputEvents: raw key presses and releases by the keysym of the key's
  // first level, raw buttons 4 to 7 as wheel notches, 8 and 9 as the side
  // buttons.
  void FollowEvents(bool keys, bool wheel) override;
  void TakeEvents(std::vector<InputEvent>& events) override;
  InputActivity* Activity() override { return this; }
  InputEvents* Events() override { return this; }
  // InputMotion: the raw (unaccelerated) values of XInput2's raw motion,
  // x and y, added up; a device whose x axis is absolute (a tablet) gives
  // places. XTest's devices say absolute, but what programs send through
  // them relative comes as distances, and is taken as such.
  void FollowMotion() override;
  TakenMotion TakeMotion() override;
  InputMotion* Motion() override { return this; }
  DesktopSensing* Sensing() override { return this; }
  // Made at the first ask, on the same connection.
  DesktopWindows* Windows() override;
  // The root window's pixels (XGetImage), which hold no pointer.
  DesktopScreen* Screen() override { return this; }
  bool Read(int32_t x, int32_t y, int32_t width, int32_t height, RgbImage& pixels) override;

  // Waits until the server has handled everything this connection sent and
  // takes in every raw event that came before.
  void Sync();
  void Settle() override { Sync(); }

 private:
  // The mouse buttons (the button ids), then every keycode.
  static constexpr int kFirstKey = kMouseButtonCount;
  static constexpr int kTrackedCount = kFirstKey + 256;
  // X11's number of each row of the button ids.
  static constexpr int kX11Buttons[] = {1, 2, 3, 8, 9};
  static_assert(std::size(kX11Buttons) == kMouseButtonCount, "a number for every button");
  // The place of a key in the tracked states; -1 for none.
  int KeyPlace(const KeyName& key);
  PressState StateAt(int place);
  // The name lines give the key of `keycode`; empty when it has none.
  std::string KeyNameOf(unsigned char keycode);
  // Selects the raw presses and releases of buttons and keys, and raw
  // motion when `with_motion`.
  void SelectRawEvents(bool with_motion);
  // Asks the server which tracked keys are held (once, at start).
  void QueryHeldKeys();
  // Applies every raw press and release that has arrived.
  void DrainRawEvents();
  // Asks the server where the pointer is; notes a change.
  void QueryPosition(std::chrono::steady_clock::time_point now);

  static constexpr std::chrono::milliseconds kReadInterval{1};
  static constexpr std::chrono::milliseconds kPositionMaxAge{100};
  static constexpr std::chrono::milliseconds kStillTime{kStillTimeMilliseconds};
  // The keycode to press for `keysym`, lending a spare one when no key has
  // it unshifted; 0 when there is none to lend.
  unsigned char KeycodeFor(unsigned long keysym);
  // Gives lent keycodes that are no longer held back their empty mapping.
  void ReturnSpareKeycodes();

  Display* display_ = nullptr;
  // Keycodes lent to symbols the keyboard lacks, and whether each is held.
  struct Lent {
    unsigned long keysym;
    unsigned char keycode;
    bool held;
  };
  std::vector<Lent> lent_;
  xcb_connection_t* connection_ = nullptr;  // the same connection, for XTest
  unsigned long root_ = 0;
  // Asks the server for the screen's size now.
  void ReadRootSize();
  int32_t root_width_ = 0;
  int32_t root_height_ = 0;
  int xi_opcode_ = 0;
  // Keys whose state was asked for: their changes end a still stretch.
  std::array<bool, kTrackedCount> asked_{};
  std::map<const KeyName*, int> key_places_;  // once found
  std::array<uint32_t, kTrackedCount> presses_{};
  std::array<bool, kTrackedCount> held_{};
  std::chrono::steady_clock::time_point last_read_{};
  // Set by a sleep: the next read makes a round trip.
  bool slept_ = false;
  bool motion_selected_ = false;
  bool position_known_ = false;
  bool pointer_moved_ = false;
  // The raw motion added up since it was last taken, while followed.
  bool follow_motion_ = false;
  double motion_x_ = 0;
  double motion_y_ = 0;
  bool motion_places_ = false;
  // Whether each source device (by id) reports places, once asked.
  std::map<int, bool> gives_places_;
  bool GivesPlaces(int device);
  CursorPoint position_;
  std::chrono::steady_clock::time_point position_time_{};
  // When a raw event came or the position was last found changed.
  std::chrono::steady_clock::time_point last_change_{};
  SleepSchedule sleep_schedule_;
  bool follow_keys_ = false;
  bool follow_wheel_ = false;
  std::vector<InputEvent> events_;
  std::unique_ptr<X11DesktopWindows> windows_;
};

}  // namespace tavilo
