#pragma once

#include <systemd/sd-bus.h>

#include <chrono>
#include <string>

#include "input/dbus/session_bus.h"
#include "input/owned.h"

namespace tavilo {

// KWin's name on the session bus.
inline constexpr const char* kKWinService = "org.kde.KWin";

// Scripts run in KWin, which alone knows its windows: each is written to a
// file of Tavilo's own, loaded over the session bus (org.kde.KWin
// /Scripting), run, and unloaded again however the run ends. A script
// answers by calling Tavilo back over the bus with one text (`answer(text)`
// in the script; the call carries the run's number, so a late answer of an
// earlier script is not taken for this one's).
class KWinScripts {
 public:
  // How long a script is given to answer.
  static constexpr std::chrono::seconds kAnswerLimit{2};

  // Connects to the session bus. Throws TaviloError (ErrorKind::Desktop)
  // when it cannot.
  KWinScripts();

  // Runs `body`, JavaScript in which `answer(text)` answers; what it
  // answered. Throws TaviloError (ErrorKind::Desktop) when KWin refuses the
  // script or it does not answer within kAnswerLimit.
  std::string Run(const std::string& body);

  sd_bus* Bus() const { return bus_.get(); }
  // The bus's method handler reaches it.
  void Answered(const char* run, const char* text);

 private:
  // Waits for run `run`'s answer; false when it did not come in time.
  bool AwaitAnswer(uint32_t run);

  Owned<sd_bus> bus_;
  Owned<sd_bus_slot> object_;
  uint32_t runs_ = 0;
  uint32_t answered_run_ = 0;
  std::string answer_;
};

}  // namespace tavilo
