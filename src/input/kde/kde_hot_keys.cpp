/*
 * Takes KDE's global shortcuts over the session bus and hands their presses to the caller as
 * numbers. The constructor makes sure the service's name has an owner, then subscribes to the
 * press signal before a key can be registered, so no early press is missed. Take registers an
 * action and binds the key to it; the action's index in actions_ is the number a press is reported
 * by. The signal handlers run while TakePressed processes the bus: they just queue a number in
 * pressed_ or set gone_, and TakePressed then returns the queue or throws.
 */
#include "input/kde/kde_hot_keys.h"

#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>

#include "base/tavilo_error.h"

namespace tavilo {
namespace {

constexpr const char* kService = "org.kde.kglobalaccel";
constexpr const char* kPath = "/kglobalaccel";
constexpr const char* kInterface = "org.kde.KGlobalAccel";
// setShortcut's flags: the key is taken as given, not as the settings
// remember it (SetPresent | NoAutoloading).
constexpr uint32_t kTakeAsGiven = 2 | 4;

// Qt's modifiers and keys (Qt::KeyboardModifier, Qt::Key).
constexpr int32_t kQtShift = 0x02000000;
constexpr int32_t kQtControl = 0x04000000;
constexpr int32_t kQtAlt = 0x08000000;
constexpr int32_t kQtMeta = 0x10000000;
struct QtKey {
  uint32_t keysym;
  int32_t key;
};
// Keysyms that QtKeyOf can neither compute nor take as characters. An entry's key must not be 0,
// which QtKeyOf reads as not found.
constexpr QtKey kQtKeys[] = {
    {XKB_KEY_Escape, 0x01000000},    {XKB_KEY_Tab, 0x01000001},
    {XKB_KEY_BackSpace, 0x01000003}, {XKB_KEY_Return, 0x01000004},
    {XKB_KEY_KP_Enter, 0x01000005},  {XKB_KEY_Insert, 0x01000006},
    {XKB_KEY_Delete, 0x01000007},    {XKB_KEY_Pause, 0x01000008},
    {XKB_KEY_Print, 0x01000009},     {XKB_KEY_Sys_Req, 0x0100000a},
    {XKB_KEY_Clear, 0x0100000b},     {XKB_KEY_Home, 0x01000010},
    {XKB_KEY_End, 0x01000011},       {XKB_KEY_Left, 0x01000012},
    {XKB_KEY_Up, 0x01000013},        {XKB_KEY_Right, 0x01000014},
    {XKB_KEY_Down, 0x01000015},      {XKB_KEY_Prior, 0x01000016},
    {XKB_KEY_Next, 0x01000017},      {XKB_KEY_Caps_Lock, 0x01000024},
    {XKB_KEY_Num_Lock, 0x01000025},  {XKB_KEY_Scroll_Lock, 0x01000026},
    {XKB_KEY_Menu, 0x01000055},
};

[[noreturn]] void Fail(const std::string& what) {
  throw TaviloError(what, ErrorKind::Desktop);
}

// The match made in the constructor already limits the signal to this component's object, so the
// component read here is not compared. Both strings lie in the message's memory and are valid just
// for this call; Pressed compares the action at once and does not keep it.
int OnPressed(sd_bus_message* message, void* data, sd_bus_error*) {
  const char* component = nullptr;
  const char* action = nullptr;
  if (sd_bus_message_read(message, "ss", &component, &action) >= 0) {
    static_cast<KdeHotKeys*>(data)->Pressed(action);
  }
  return 0;
}

// Appends the action's id: component and action, each by its unique and
// its friendly name.
int AppendActionId(sd_bus_message* message, const std::string& component,
                   const std::string& action) {
  // The 4 is the array's length, which sd-bus wants before the strings. Their order is component,
  // action, then the friendly names of both; the action's own name serves as its friendly one.
  return sd_bus_message_append(message, "as", 4, component.c_str(), action.c_str(), "Tavilo",
                               action.c_str());
}

}  // namespace

// Uses a connection of its own, so it works without a KdeHotKeys. The question goes to the bus
// daemon, not to the shortcut service. A failure to connect, call or read leaves has_owner at 0
// and ends in the same message as a missing service.
std::string KdeHotKeys::WhyNotThere() {
  int code = 0;
  const Owned<sd_bus> bus = OpenSessionBus(code);
  int has_owner = 0;
  if (code >= 0) {
    BusError error;
    Message reply;
    if (sd_bus_call_method(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", &error.error, &reply.message,
                           "s", kService) < 0 ||
        sd_bus_message_read(reply.message, "b", &has_owner) < 0) {
      has_owner = 0;
    }
  }
  if (has_owner != 0) return "";
  return "KDE's global shortcuts (org.kde.kglobalaccel) do not answer on the session bus, so "
         "bind cannot take keys";
}

// The process id keeps the components of two running programs apart: process 4321 takes
// tavilo_bind_4321 and listens at /component/tavilo_bind_4321. The name goes into an object path,
// where D-Bus allows letters, digits and underscores but no hyphen.
KdeHotKeys::KdeHotKeys() : component_("tavilo_bind_" + std::to_string(::getpid())) {
  const std::string why = WhyNotThere();
  if (!why.empty()) Fail(why);
  int code = 0;
  bus_ = OpenSessionBus(code);
  if (bus_ == nullptr) Fail("cannot reach the session bus");
  // Each component's presses come from its own object.
  const std::string path = "/component/" + component_;
  sd_bus_slot* slot = nullptr;
  // `this` is handed to sd-bus as a plain pointer, so the object must stay where it is while the
  // slot lives.
  if (sd_bus_match_signal(bus_.get(), &slot, kService, path.c_str(),
                          "org.kde.kglobalaccel.Component", "globalShortcutPressed", OnPressed,
                          this) < 0) {
    Fail("cannot hear KDE's global shortcuts");
  }
  pressed_slot_.reset(slot);
  sd_bus_slot* gone = nullptr;
  sd_bus_match_signal(
      bus_.get(), &gone, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameOwnerChanged",
      [](sd_bus_message* message, void* data, sd_bus_error*) {
        const char* name = nullptr;
        const char* before = nullptr;
        const char* after = nullptr;
        // The bus sends this signal for names of all kinds, with the name, its old owner and its
        // new one. An empty new owner means the name was given up; a name passing straight to
        // another owner does not count as gone.
        if (sd_bus_message_read(message, "sss", &name, &before, &after) >= 0 &&
            std::strcmp(name, kService) == 0 && (after == nullptr || *after == '\0')) {
          // Sets the flag alone. The exception is thrown by TakePressed after sd_bus_process has
          // returned, so it does not pass through sd-bus's C frames.
          static_cast<KdeHotKeys*>(data)->ServiceGone();
        }
        return 0;
      },
      this);
  gone_slot_.reset(gone);
}

KdeHotKeys::~KdeHotKeys() {
  // Runs while bus_ is still open, since members are destroyed after this body. Failures are
  // ignored, as a destructor must not throw.
  for (const std::string& action : actions_) {
    sd_bus_call_method(bus_.get(), kService, kPath, kInterface, "unregister", nullptr, nullptr,
                       "ss", component_.c_str(), action.c_str());
  }
}

// Gives the key's number with the modifier bits or-ed in. Keysym 0x61 (a) with shift and control
// becomes 0x41, then 0x06000041; F5 lies 4 past F1 and gives 0x01000034. The key numbers stay
// below the lowest modifier bit, so the two parts do not overlap.
int32_t KdeHotKeys::QtKeyOf(uint32_t keysym, unsigned modifiers) {
  int32_t key = 0;
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F35) {
    key = 0x01000030 + static_cast<int32_t>(keysym - XKB_KEY_F1);
  } else if (keysym == XKB_KEY_space || (keysym > 0x20 && keysym < 0x7f) ||
             (keysym >= 0xc0 && keysym <= 0xff)) {
    // Qt names a letter's key by its capital.
    key = static_cast<int32_t>(xkb_keysym_to_upper(keysym));
  } else {
    for (const QtKey& known : kQtKeys) {
      if (known.keysym == keysym) key = known.key;
    }
  }
  // Must come before the modifiers: with their bits added, an unknown key would no longer be 0 and
  // Take would not see it.
  if (key == 0) return 0;
  if (modifiers & kShiftModifier) key |= kQtShift;
  if (modifiers & kControlModifier) key |= kQtControl;
  if (modifiers & kAltModifier) key |= kQtAlt;
  if (modifiers & kSuperModifier) key |= kQtMeta;
  return key;
}

DesktopHotKeys::Taking KdeHotKeys::Take(const KeyName& key, unsigned modifiers) {
  const int32_t qt_key = QtKeyOf(KeysymOfKeyName(key.name), modifiers);
  if (qt_key == 0) return Taking::NoSuchKey;
  // The name comes from the count of keys taken, so a refused key uses up no number. If play-0 is
  // taken and play-1 refused, the next key is tried as play-1 again.
  const std::string action = "play-" + std::to_string(actions_.size());
  // The action is registered first, because setShortcut gives a key to an action the service
  // already knows.
  Message registering;
  if (sd_bus_message_new_method_call(bus_.get(), &registering.message, kService, kPath, kInterface,
                                     "doRegister") < 0 ||
      AppendActionId(registering.message, component_, action) < 0 ||
      sd_bus_call(bus_.get(), registering.message, 0, nullptr, nullptr) < 0) {
    Fail("KDE's global shortcuts did not take Tavilo's action");
  }
  Message setting;
  BusError error;
  Message reply;
  if (sd_bus_message_new_method_call(bus_.get(), &setting.message, kService, kPath, kInterface,
                                     "setShortcut") < 0 ||
      AppendActionId(setting.message, component_, action) < 0 ||
      sd_bus_message_append(setting.message, "ai", 1, qt_key) < 0 ||
      sd_bus_message_append(setting.message, "u", kTakeAsGiven) < 0) {
    Fail("cannot ask KDE's global shortcuts for a key");
  }
  const int code = sd_bus_call(bus_.get(), setting.message, 0, &error.error, &reply.message);
  if (code < 0) Fail("KDE's global shortcuts did not take the key: " + error.Text(code));
  // The keys the action has now: none when another holds the key.
  const void* keys = nullptr;
  size_t size = 0;
  // Gives a pointer into the reply's memory and a size in bytes, so the reply must outlive the
  // loop; 8 bytes are two keys. With an empty array the size is 0, the loop does not run and the
  // key counts as held elsewhere.
  sd_bus_message_read_array(reply.message, 'i', &keys, &size);
  bool taken = false;
  for (size_t i = 0; i < size / sizeof(int32_t); ++i) {
    int32_t given = 0;
    std::memcpy(&given, static_cast<const char*>(keys) + i * sizeof(int32_t), sizeof(given));
    taken = taken || given == qt_key;
  }
  if (!taken) {
    // Takes back the registration above, so that no action without a key stays with the service.
    sd_bus_call_method(bus_.get(), kService, kPath, kInterface, "unregister", nullptr, nullptr,
                       "ss", component_.c_str(), action.c_str());
    return Taking::HeldElsewhere;
  }
  // Added only once the key is granted: this fixes the number its presses carry and puts it among
  // the actions the destructor unregisters.
  actions_.push_back(action);
  return Taking::Taken;
}

int KdeHotKeys::Descriptor() {
  return sd_bus_get_fd(bus_.get());
}

// Queues the index of the matching action; a name that is not in actions_ is ignored. Two presses
// of play-0 before the next TakePressed are kept as 0, 0.
void KdeHotKeys::Pressed(const char* action) {
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (actions_[i] == action) pressed_.push_back(static_cast<int>(i));
  }
}

std::vector<int> KdeHotKeys::TakePressed() {
  int code = 0;
  // One call handles at most one message, so it is repeated until 0 says that nothing is left.
  while ((code = sd_bus_process(bus_.get(), nullptr)) > 0) {
  }
  // gone_ is not set back, so once the service is lost later calls throw too. The last words are
  // spoken before the throw, and presses still queued are not returned.
  if (code < 0 || gone_) {
    const std::string why = code < 0 ? "the session bus went away, and the keys with it"
                                     : "KDE's global shortcuts went away, and the keys with them";
    if (last_words_) last_words_(why);
    Fail(why);
  }
  std::vector<int> pressed;
  // The swap empties pressed_, so a press is reported once.
  pressed.swap(pressed_);
  return pressed;
}

}  // namespace tavilo
