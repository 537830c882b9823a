#include "input/gnome/shell_extension.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/tavilo_error.h"

namespace tavilo {
namespace {

// How long the shell is given to answer a call.
constexpr uint64_t kAnswerTime = 2'000'000;  // microseconds

Owned<sd_bus> OpenBus() {
  sd_bus* opened = nullptr;
  if (sd_bus_open_user(&opened) < 0) {
    ShellExtension::Fail("cannot be asked: the session bus cannot be reached");
  }
  Owned<sd_bus> bus(opened);
  sd_bus_set_method_call_timeout(bus.get(), kAnswerTime);
  return bus;
}

// Throws unless the extension answers on `bus` as this program's version.
void CheckVersion(sd_bus* bus) {
  BusError error;
  Message answer;
  if (sd_bus_call_method(bus, "org.tavilo.Shell", "/org/tavilo/Shell", "org.tavilo.Shell",
                         "Version", &error.error, &answer.message, "") < 0) {
    ShellExtension::Fail(std::string("does not answer: ") + kShellExtensionHowTo);
  }
  const char* version = nullptr;
  if (sd_bus_message_read(answer.message, "s", &version) <= 0 || version == nullptr) {
    ShellExtension::Fail("gave no version");
  }
  if (std::string(version) != TAVILO_VERSION) {
    ShellExtension::Fail("is version " + std::string(version) + ", and this tavilo " +
                         TAVILO_VERSION +
                         ": install the extension of this tavilo, then log out and in");
  }
}

}  // namespace

void ShellExtension::Fail(const std::string& why) {
  throw TaviloError(
      "Tavilo's GNOME Shell extension (" + std::string(kShellExtensionUuid) + ") " + why,
      ErrorKind::Desktop);
}

std::shared_ptr<ShellExtension> ShellExtension::Shared() {
  static std::weak_ptr<ShellExtension> begun;
  std::shared_ptr<ShellExtension> extension = begun.lock();
  if (extension == nullptr) {
    extension.reset(new ShellExtension());
    begun = extension;
  }
  return extension;
}

std::string ShellExtension::WhyNotThere() {
  try {
    CheckVersion(OpenBus().get());
    return {};
  } catch (const TaviloError& error) {
    return error.what();
  }
}

ShellExtension::ShellExtension() : bus_(OpenBus()) {
  CheckVersion(bus_.get());
  Call("Begin", "serve this tavilo", nullptr, "");
  // Signals are taken from the name that serves now, and from no other.
  BusError error;
  const char* owner = nullptr;
  Message answer;
  if (sd_bus_call_method(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "GetNameOwner", &error.error, &answer.message, "s",
                         kName) < 0 ||
      sd_bus_message_read(answer.message, "s", &owner) <= 0 || owner == nullptr) {
    Fail("has no owner on the session bus");
  }
  owner_ = owner;
}

ShellExtension::~ShellExtension() {
  BusError error;
  sd_bus_call_method(bus_.get(), kName, kPath, kName, "End", &error.error, nullptr, "");
}

Owned<sd_bus_slot> ShellExtension::Follow(const char* signal, sd_bus_message_handler_t handler,
                                          void* data) {
  sd_bus_slot* slot = nullptr;
  const int code =
      sd_bus_match_signal(bus_.get(), &slot, owner_.c_str(), kPath, kName, signal, handler, data);
  if (code < 0) Fail("cannot be followed: " + std::string(std::strerror(-code)));
  return Owned<sd_bus_slot>(slot);
}

void ShellExtension::Process() {
  int code = 0;
  while ((code = sd_bus_process(bus_.get(), nullptr)) > 0) {
  }
  if (code < 0) Fail("is gone: the session bus went away");
}

int ShellExtension::Descriptor() const {
  return sd_bus_get_fd(bus_.get());
}

}  // namespace tavilo
