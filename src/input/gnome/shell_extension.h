#pragma once

#include <systemd/sd-bus.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "input/dbus/session_bus.h"
#include "input/owned.h"

namespace tavilo {

// The name Tavilo's GNOME Shell extension goes by, and how a user turns it
// on.
inline constexpr const char* kShellExtensionUuid = "tavilo@tavilo.org";
inline constexpr const char* kShellExtensionHowTo =
    "enable it with 'gnome-extensions enable tavilo@tavilo.org', then log out and in";
// Where it serves on the session bus: its name (and interface), its object.
inline constexpr const char* kShellExtensionName = "org.tavilo.Shell";
inline constexpr const char* kShellExtensionPath = "/org/tavilo/Shell";

// Tavilo's GNOME Shell extension (tavilo@tavilo.org), begun on a session-bus
// connection of its own: what GNOME tells no other client (the pointer, the
// windows, keys taken as accelerators). The extension serves the connection
// that began and lets go of everything when it ends or goes, so a process
// holds one, shared by what uses it (Shared). Its answers are untrusted: an
// answer of the wrong shape is an error that names the extension.
class ShellExtension {
 public:
  // The one this process has begun, else a new one. Throws TaviloError
  // (ErrorKind::Desktop) when the extension is not there (saying how to
  // enable it), is another version than this program's (naming both), or
  // serves another program.
  static std::shared_ptr<ShellExtension> Shared();
  // Why this program could not begin with the extension, asked without
  // beginning; empty when it could.
  static std::string WhyNotThere();

  ~ShellExtension();
  ShellExtension(const ShellExtension&) = delete;
  ShellExtension& operator=(const ShellExtension&) = delete;

  // Calls `method` with `types` and `args`; its answer in `answer` (null
  // when none is wanted). Throws, saying the extension did not `doing`.
  template <typename... Args>
  void Call(const char* method, const std::string& doing, sd_bus_message** answer,
            const char* types, Args... args) {
    CallUnlessRefused(nullptr, method, doing, answer, types, args...);
  }
  // As Call, but an answer of the error named `refusal` is false: the
  // extension's no, not a fault.
  template <typename... Args>
  bool CallUnlessRefused(const char* refusal, const char* method, const std::string& doing,
                         sd_bus_message** answer, const char* types, Args... args) {
    BusError error;
    if (sd_bus_call_method(bus_.get(), kShellExtensionName, kShellExtensionPath,
                           kShellExtensionName, method, &error.error, answer, types,
                           args...) >= 0) {
      return true;
    }
    if (refusal != nullptr && sd_bus_error_has_name(&error.error, refusal)) return false;
    if (gone_ || sd_bus_is_open(bus_.get()) <= 0 ||
        sd_bus_error_has_name(&error.error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
        sd_bus_error_has_name(&error.error, SD_BUS_ERROR_NAME_HAS_NO_OWNER)) {
      Lost();
    }
    Fail("did not " + doing + ": " + error.Text(EIO));
  }
  // Calls `handler` with `data` for each of the extension's `signal` that
  // comes, for as long as the slot it gives lives.
  Owned<sd_bus_slot> Follow(const char* signal, sd_bus_message_handler_t handler, void* data);
  // Handles what came (the handlers of Follow run here); throws when the
  // bus is gone.
  void Process();
  // Readable when something came.
  int Descriptor() const;

  // The last words (DesktopInput::WhenLost) said when the shell goes away,
  // whether a call finds it gone or the bus says so while this waits; the
  // ones set before are given back, for whoever set them to set again when
  // it closes.
  std::function<void(const std::string&)> SwapLastWords(
      std::function<void(const std::string&)> last_words) {
    last_words.swap(last_words_);
    return last_words;
  }

  // Throws TaviloError (ErrorKind::Desktop): the extension `why`.
  [[noreturn]] static void Fail(const std::string& why);

 private:
  ShellExtension();
  static int OnOwnerChanged(sd_bus_message* message, void* data, sd_bus_error* error);
  // Says the last words, then throws.
  [[noreturn]] void Lost();

  Owned<sd_bus> bus_;
  std::string owner_;  // the extension's unique name: signals from it alone
  Owned<sd_bus_slot> owner_slot_;
  bool gone_ = false;
  std::function<void(const std::string&)> last_words_;
};

}  // namespace tavilo
