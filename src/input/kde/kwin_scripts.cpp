/*
 * Runs JavaScript inside KWin and returns the text it sends back. The constructor puts an object
 * on the session bus; Run wraps the body in a file, has KWin load and start it, and waits in
 * AwaitAnswer until the script calls that object. OnAnswer passes the call to Answered, which
 * stores the text. The run's number ties the steps together: it is in the plugin's name and in the
 * answer, so an answer to an earlier run is not taken for the current one.
 */
#include "input/kde/kwin_scripts.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "base/tavilo_error.h"

namespace tavilo {
namespace {

constexpr const char* kAnswerPath = "/org/tavilo/KWinScript";
constexpr const char* kAnswerInterface = "org.tavilo.KWinScript";

int OnAnswer(sd_bus_message* message, void* data, sd_bus_error*) {
  const char* run = nullptr;
  const char* text = nullptr;
  if (sd_bus_message_read(message, "ss", &run, &text) >= 0) {
    static_cast<KWinScripts*>(data)->Answered(run, text);
  }
  // Replies even when the arguments could not be read, so the caller's method call is completed
  // either way.
  return sd_bus_reply_method_return(message, "");
}

// sd-bus keeps using this table while the object is registered, so it has to be static. The
// unprivileged flag lets a caller without special rights, as KWin is, call the method.
const sd_bus_vtable kAnswerTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Answer", "ss", "", OnAnswer, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

[[noreturn]] void Fail(const std::string& what) {
  throw TaviloError(what, ErrorKind::Desktop);
}

// A JavaScript string holding `text`.
std::string Quoted(const std::string& text) {
  // Escapes quotes and backslashes, so a\"b keeps its meaning inside the literal. Line breaks are
  // copied as they are and would end the literal, so the text must be a single line.
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Where the script's file goes: the user's runtime folder, which no other
// user can read.
std::string ScriptFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && *runtime != '\0' ? runtime : "/tmp";
}

// Unloads the plugin and removes its file however a run ends.
struct LoadedScript {
  // Borrowed from KWinScripts, which must outlive the run.
  sd_bus* bus;
  std::string plugin;
  std::string file;
  ~LoadedScript() {
    // Also runs when loading failed; the result is ignored, since there may be nothing to unload.
    sd_bus_call_method(bus, kKWinService, "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                       nullptr, nullptr, "s", plugin.c_str());
    std::remove(file.c_str());
  }
};

}  // namespace

KWinScripts::KWinScripts() {
  int code = 0;
  bus_ = OpenSessionBus(code);
  if (bus_ == nullptr) {
    Fail("cannot reach the session bus, through which KWin tells its windows: " +
         std::string(std::strerror(-code)));
  }
  sd_bus_slot* slot = nullptr;
  if (sd_bus_add_object_vtable(bus_.get(), &slot, kAnswerPath, kAnswerInterface, kAnswerTable,
                               this) < 0) {
    Fail("cannot take the answers of KWin's scripts on the session bus");
  }
  object_.reset(slot);
}

void KWinScripts::Answered(const char* run, const char* text) {
  // An answer from run 3 that arrives during run 4 is dropped here.
  if (std::to_string(runs_) != run) return;
  answered_run_ = runs_;
  answer_ = text;
}

std::string KWinScripts::Run(const std::string& body) {
  const uint32_t run = ++runs_;
  // The connection's unique name lets the script address this process without a well-known name
  // being claimed.
  const char* unique = nullptr;
  if (sd_bus_get_unique_name(bus_.get(), &unique) < 0) Fail("the session bus gave Tavilo no name");
  const std::string plugin = "tavilo-" + std::to_string(::getpid()) + "-" + std::to_string(run);
  // Made before the file is written, so that each failure below still unloads the plugin and
  // removes the file.
  LoadedScript loaded{bus_.get(), plugin, ScriptFolder() + "/" + plugin + ".js"};
  {
    std::ofstream file(loaded.file);
    // The body must call answer itself. An error it throws is answered as JSON with an error
    // field, which ends the wait at once; a syntax error keeps the whole script from running, so
    // it shows as a timeout.
    file << "(function () {\n"
         << "function answer(text) {\n"
         << "  callDBus(" << Quoted(unique) << ", " << Quoted(kAnswerPath) << ", "
         << Quoted(kAnswerInterface) << ", \"Answer\", " << Quoted(std::to_string(run))
         << ", String(text));\n"
         << "}\n"
         << "try {\n"
         << body << "\n} catch (error) {\n"
         << "  answer(JSON.stringify({error: String(error)}));\n"
         << "}\n"
         << "})();\n";
    if (!file) Fail("cannot write KWin's script to " + loaded.file);
  }
  BusError error;
  Message reply;
  int code = sd_bus_call_method(bus_.get(), kKWinService, "/Scripting", "org.kde.kwin.Scripting",
                                "loadScript", &error.error, &reply.message, "ss",
                                loaded.file.c_str(), plugin.c_str());
  int32_t id = -1;
  if (code < 0 || sd_bus_message_read(reply.message, "i", &id) < 0 || id < 0) {
    Fail("KWin did not load Tavilo's script (org.kde.KWin /Scripting loadScript)" +
         (code < 0 ? ": " + error.Text(code) : std::string()));
  }
  // KWin 6 puts a loaded script at /Scripting/Script<id>, KWin 5 at /<id>.
  const std::string paths[] = {"/Scripting/Script" + std::to_string(id), "/" + std::to_string(id)};
  // Stays negative unless one of the paths accepts the call. For id 5 these are
  // /Scripting/Script5, then /5.
  code = -1;
  for (const std::string& path : paths) {
    BusError run_error;
    code = sd_bus_call_method(bus_.get(), kKWinService, path.c_str(), "org.kde.kwin.Script", "run",
                              &run_error.error, nullptr, "");
    if (code >= 0) break;
  }
  if (code < 0) Fail("KWin loaded Tavilo's script but did not run it");
  // The answer is a separate call from KWin, not the reply to run. If it came in while run was
  // being called, sd-bus has queued it and AwaitAnswer handles it first.
  if (!AwaitAnswer(run)) {
    Fail("KWin's script did not answer within " + std::to_string(kAnswerLimit.count()) + " s");
  }
  return answer_;
}

bool KWinScripts::AwaitAnswer(uint32_t run) {
  const auto until = std::chrono::steady_clock::now() + kAnswerLimit;
  while (answered_run_ != run) {
    const int processed = sd_bus_process(bus_.get(), nullptr);
    if (processed < 0) Fail("the session bus went away");
    // More messages may already be queued, so they are handled before waiting for new ones.
    if (processed > 0) continue;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int waited = sd_bus_wait(bus_.get(), static_cast<uint64_t>(left.count()));
    // A signal that interrupts the wait is no failure: the loop goes round and works out the time
    // left afresh.
    if (waited < 0 && waited != -EINTR) Fail("the session bus went away");
  }
  return true;
}

}  // namespace tavilo
