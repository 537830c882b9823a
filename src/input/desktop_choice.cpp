/*
 * Turns a desktop's name, or the lack of one, into a DesktopKind that fits a need, and opens its
 * input or hot keys. Automatic choice walks lists that are loaded once, on first use, and kept for
 * the program's life; a named desktop is looked up among the entries directly. Failures found here
 * are thrown as TaviloError of kind Desktop.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/tavilo_error.h"
#include "input/desktop_factory.h"

namespace tavilo {
namespace {

// An entry without a variable counts as set; a variable that holds empty text counts as unset.
bool Set(const std::string& variable) {
  if (variable.empty()) return true;
  const char* value = std::getenv(variable.c_str());
  return value != nullptr && *value != '\0';
}

// The desktops of the entries that `take` accepts, loaded; a desktop whose
// libraries this system lacks is left out, and the others still serve.
template <typename Take>
std::vector<DesktopKind> LoadEntries(Take take) {
  std::vector<DesktopKind> kinds;
  std::string why;
  for (const DesktopEntry& entry : DesktopEntries()) {
    if (!take(entry)) continue;
    if (const DesktopKind* kind = entry.load(entry.name, why)) kinds.push_back(*kind);
  }
  // Callers may rely on a list that is not empty. Thrown while a static list is being made, this
  // leaves it unmade, and the next call tries again.
  if (kinds.empty()) throw TaviloError("no desktop could be loaded: " + why, ErrorKind::Desktop);
  return kinds;
}

// Why `kind` cannot meet `need` now (sense, or take keys for bind); empty
// when it can.
std::string WhyCannot(const DesktopKind& kind, DesktopNeed need) {
  switch (need) {
    case DesktopNeed::Playing:
    case DesktopNeed::Describing:
      return "";
    case DesktopNeed::Binding:
      // A desktop with its own check for binding is judged by that alone; without one, binding
      // needs what sensing needs. A null cannot_sense means nothing stands in the way.
      if (kind.cannot_bind != nullptr) return kind.cannot_bind();
      break;
    case DesktopNeed::Sensing:
      break;
  }
  return kind.cannot_sense == nullptr ? std::string() : kind.cannot_sense();
}

bool Meets(const DesktopKind& kind, DesktopNeed need) {
  return WhyCannot(kind, need).empty();
}

// Why `kind` cannot meet `need`, and for bind how to bind keys there instead.
[[noreturn]] void CannotSense(const DesktopKind& kind, DesktopNeed need) {
  std::string why = WhyCannot(kind, need);
  if (need == DesktopNeed::Binding && kind.bind_instead != nullptr) {
    why += "; " + std::string(kind.bind_instead);
  }
  throw TaviloError(why, ErrorKind::Desktop);
}

// Whether `kind` is there; what did not answer is noted.
bool There(const DesktopKind& kind, const std::function<void(const std::string&)>& note) {
  std::string why_not;
  const bool there = kind.there(why_not);
  if (!why_not.empty() && note) note(why_not);
  return there;
}

// With no name, the first desktop that is there and meets the need wins, so the order of the
// entries is the order of preference. The reference returned points into a list or a loaded entry,
// and is not the caller's to free.
const DesktopKind& Choose(const std::string& name, DesktopNeed need,
                          const std::function<void(const std::string&)>& note = {}) {
  if (name.empty() || name == kAutoDesktopName) {
    // The first desktop found running but unfit is remembered, so that its reason can be given if
    // nothing better turns up.
    const DesktopKind* there_but_cannot = nullptr;
    for (const DesktopKind& kind : BuiltDesktops()) {
      if (!There(kind, note)) continue;
      if (Meets(kind, need)) return kind;
      if (there_but_cannot == nullptr) there_but_cannot = &kind;
    }
    // This goes over all loadable entries, including those that BuiltDesktops left out because
    // their variables are unset.
    const std::vector<DesktopKind>& all = AllBuiltDesktops();
    // The fallback is a desktop that always can sense, asked nothing.
    for (const DesktopKind& kind : all) {
      if (kind.cannot_sense == nullptr) {
        // Only a desktop that cannot sense is there: say why, not what the
        // others looked for.
        if (there_but_cannot != nullptr && !There(kind, {})) {
          CannotSense(*there_but_cannot, need);
        }
        return kind;
      }
    }
    if (there_but_cannot != nullptr) CannotSense(*there_but_cannot, need);
    return all.front();
  }
  // A desktop asked for by name is checked for the need, but not for being there.
  if (const DesktopKind* kind = BuiltDesktopNamed(name)) {
    if (!Meets(*kind, need)) CannotSense(*kind, need);
    return *kind;
  }
  throw TaviloError(
      "this tavilo holds no " + name + " desktop (it holds " + BuiltDesktopNames() + ")",
      ErrorKind::Desktop);
}

}  // namespace

const std::vector<DesktopKind>& BuiltDesktops() {
  static const std::vector<DesktopKind> desktops = [] {
    const std::vector<DesktopEntry>& entries = DesktopEntries();
    // Only entries that name a variable can make this true; otherwise one without a variable would
    // always narrow the list.
    const bool any = std::any_of(entries.begin(), entries.end(), [](const DesktopEntry& entry) {
      return !entry.variable.empty() && Set(entry.variable);
    });
    // Say A's variable is set, B's is not and C has none: A and C are loaded. Were A's unset too,
    // all three would be.
    return LoadEntries([any](const DesktopEntry& entry) { return !any || Set(entry.variable); });
  }();
  return desktops;
}

// Holds its own copies of the kinds, so the same desktop has another address here than in
// BuiltDesktops.
const std::vector<DesktopKind>& AllBuiltDesktops() {
  static const std::vector<DesktopKind> desktops =
      LoadEntries([](const DesktopEntry&) { return true; });
  return desktops;
}

std::string BuiltDesktopNames() {
  std::string names;
  for (const DesktopEntry& entry : DesktopEntries()) {
    names += (names.empty() ? "" : ", ") + entry.name;
  }
  return names;
}

// Null means that no entry has this name. An entry that exists but fails to load throws instead,
// so the user learns which of the two happened.
const DesktopKind* BuiltDesktopNamed(const std::string& name) {
  for (const DesktopEntry& entry : DesktopEntries()) {
    if (entry.name != name) continue;
    std::string why;
    const DesktopKind* kind = entry.load(name, why);
    if (kind == nullptr) {
      throw TaviloError("the " + name + " desktop cannot be loaded: " + why, ErrorKind::Desktop);
    }
    return kind;
  }
  return nullptr;
}

const DesktopKind& ChooseDesktop(const std::string& name, DesktopNeed need,
                                 const std::function<void(const std::string&)>& note) {
  return Choose(name, need, note);
}

std::unique_ptr<DesktopInput> OpenDesktopNamed(const std::string& name, DesktopUser user,
                                               DesktopNeed need) {
  return ChooseDesktop(name, need).open(user, need);
}

std::unique_ptr<DesktopHotKeys> OpenHotKeysNamed(const std::string& name) {
  // Asking for binding at this point lets the automatic choice pass over desktops that can be
  // played on but cannot take keys.
  const DesktopKind& kind = Choose(name, DesktopNeed::Binding);
  if (kind.open_hot_keys == nullptr) CannotSense(kind, DesktopNeed::Binding);
  return kind.open_hot_keys();
}

}  // namespace tavilo
