#pragma once

#include <array>
#include <chrono>
#include <string>

#include "input/desktop_input.h"
#include "input/input_activity.h"
#include "input/mouse_buttons.h"
#include "input/sleep_schedule.h"

typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;

namespace tavilo {

// The desktop operations on an X11 server. Reading uses XQueryPointer and
// XQueryKeymap; moving and clicking go through XTest so that XInput2
// listeners see them as real input. Opens its own display connection.
//
// X11 keeps no toggle bit, so the backend follows the mouse buttons, F6 and
// F9 itself through XInput2 raw events on the master devices: each press
// flips the low bit of that key's state, also when press and release both
// fall between two reads, and press and release set the held state. Reading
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
class X11DesktopInput : public DesktopInput, public InputActivity {
 public:
  // `display_name` null means $DISPLAY. Throws TaviloError with a message
  // for the user when there is no display or it lacks XInput 2 or XTest.
  explicit X11DesktopInput(const char* display_name = nullptr);
  ~X11DesktopInput() override;
  X11DesktopInput(const X11DesktopInput&) = delete;
  X11DesktopInput& operator=(const X11DesktopInput&) = delete;

  bool GetCursorPos(CursorPoint& point) override;
  int16_t GetKeyState(int virtual_key) override;
  void SetCursorPos(int32_t x, int32_t y) override;
  void mouse_event(uint32_t flags) override;
  void Sleep(uint32_t milliseconds) override;

  // InputActivity: the connection's descriptor, and whether nothing has
  // changed for kStillTime.
  int ActivityDescriptor() const override;
  bool Still() override;

  // Waits until the server has handled everything this connection sent and
  // takes in every raw event that came before.
  void Sync();

 private:
  // The mouse buttons (kMouseButtons), then the stop keys.
  enum Tracked { kF6 = kMouseButtonCount, kF9, kTrackedCount };
  static int TrackedIndex(int virtual_key);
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
  Display* display_ = nullptr;
  xcb_connection_t* connection_ = nullptr;  // the same connection, for XTest
  unsigned long root_ = 0;
  int xi_opcode_ = 0;
  unsigned char f6_keycode_ = 0;
  unsigned char f9_keycode_ = 0;
  std::array<int16_t, kTrackedCount> toggles_{};
  std::array<bool, kTrackedCount> held_{};
  std::chrono::steady_clock::time_point last_read_{};
  // Set by a sleep: the next read makes a round trip.
  bool slept_ = false;
  bool motion_selected_ = false;
  bool position_known_ = false;
  bool pointer_moved_ = false;
  CursorPoint position_;
  std::chrono::steady_clock::time_point position_time_{};
  // When a raw event came or the position was last found changed.
  std::chrono::steady_clock::time_point last_change_{};
  SleepSchedule sleep_schedule_;
};

}  // namespace tavilo
