/*
 * Opens a session-bus connection, checks that the extension there has this program's version, and
 * keeps the connection for calls and signals. The constructor looks up the name's present owner
 * after Begin, because both the watch on the name and the signal matches of Follow compare against
 * it. Losing the shell is kept in gone_, set by OnOwnerChanged while messages are processed or by
 * Lost when a call or the bus fails.
 */
#include "input/gnome/shell_extension.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/tavilo_error.h"

namespace tavilo {
namespace {

constexpr const char* kGone = "GNOME Shell went away, and Tavilo's extension with it";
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
  if (sd_bus_call_method(bus, kShellExtensionName, kShellExtensionPath, kShellExtensionName,
                         "Version", &error.error, &answer.message, "") < 0) {
    ShellExtension::Fail(std::string("does not answer: ") + kShellExtensionHowTo);
  }
  const char* version = nullptr;
  // The read gives 0 when nothing is left, so an empty answer fails like a malformed one. The
  // string belongs to the message and lives only as long as it.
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

// The static pointer is weak, so it does not keep the extension begun: when the last user lets go,
// the destructor sends End, and the next call here begins anew. A constructor that throws leaves
// it unset, so a later call tries again.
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
    // The temporary connection lives to the end of this statement, so it outlasts the check, and
    // Begin is never sent on it.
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
                         kShellExtensionName) < 0 ||
      sd_bus_message_read(answer.message, "s", &owner) <= 0 || owner == nullptr) {
    Fail("has no owner on the session bus");
  }
  owner_ = owner;
  // The shell that ends (or restarts) takes the extension's name with it.
  sd_bus_slot* slot = nullptr;
  const std::string match =
      "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
      "member='NameOwnerChanged',arg0='" +
      std::string(kShellExtensionName) + "'";
  if (sd_bus_add_match(bus_.get(), &slot, match.c_str(), OnOwnerChanged, this) < 0) {
    Fail("cannot be watched on the session bus");
  }
  owner_slot_.reset(slot);
}

int ShellExtension::OnOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
  auto& self = *static_cast<ShellExtension*>(data);
  const char* name = nullptr;
  const char* old_owner = nullptr;
  const char* new_owner = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &old_owner, &new_owner) <= 0) return 0;
  // With owner_ ":1.42", a change from ":1.42" to "" or to ":1.97" marks the shell gone; a change
  // from "" to ":1.97" is passed over.
  if (old_owner == nullptr || self.owner_ != old_owner) return 0;
  // sd-bus, a C library, calls this handler, so the loss is flagged here and thrown by Process
  // after its loop.
  self.gone_ = true;
  if (self.last_words_) self.last_words_(kGone);
  return 0;
}

void ShellExtension::Lost() {
  gone_ = true;
  if (last_words_) last_words_(kGone);
  throw TaviloError(kGone, ErrorKind::Desktop);
}

ShellExtension::~ShellExtension() {
  BusError error;
  sd_bus_call_method(bus_.get(), kShellExtensionName, kShellExtensionPath, kShellExtensionName,
                     "End", &error.error, nullptr, "");
}

Owned<sd_bus_slot> ShellExtension::Follow(const char* signal, sd_bus_message_handler_t handler,
                                          void* data) {
  sd_bus_slot* slot = nullptr;
  const int code = sd_bus_match_signal(bus_.get(), &slot, owner_.c_str(), kShellExtensionPath,
                                       kShellExtensionName, signal, handler, data);
  if (code < 0) Fail("cannot be followed: " + std::string(std::strerror(-code)));
  return Owned<sd_bus_slot>(slot);
}

void ShellExtension::Process() {
  int code = 0;
  // Each call handles at most one message and gives 0 when none is left, so the loop empties the
  // queue before gone_ is looked at.
  while ((code = sd_bus_process(bus_.get(), nullptr)) > 0) {
  }
  if (code < 0) Lost();
  if (gone_) throw TaviloError(kGone, ErrorKind::Desktop);
}

int ShellExtension::Descriptor() const {
  return sd_bus_get_fd(bus_.get());
}

}  // namespace tavilo
