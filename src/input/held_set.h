#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace tavilo {

// What a run holds down (buttons, keys, keycodes), in the order it went
// down, each once, so that whatever ends the run lets go of all of it, the
// last pressed first. `Same` says when two values name one thing.
template <typename Value, typename Same = std::equal_to<>>
class HeldSet {
 public:
  // Notes a press; false when the value was held already (a repeat).
  template <typename Like>
  bool Press(const Like& value) {
    if (Find(value) != values_.end()) return false;
    values_.emplace_back(value);
    return true;
  }
  // Notes a release; false when the value was not held.
  template <typename Like>
  bool Release(const Like& value) {
    const auto held = Find(value);
    if (held == values_.end()) return false;
    values_.erase(held);
    return true;
  }
  // A press when `down`, else a release.
  template <typename Like>
  bool Note(const Like& value, bool down) {
    return down ? Press(value) : Release(value);
  }
  template <typename Like>
  bool Holds(const Like& value) const {
    return std::any_of(values_.begin(), values_.end(),
                       [&](const Value& held) { return Same{}(held, value); });
  }
  bool Empty() const { return values_.empty(); }
  // The last pressed of those still held, taken out.
  Value TakeLast() {
    Value last = std::move(values_.back());
    values_.pop_back();
    return last;
  }
  const std::vector<Value>& Values() const { return values_; }
  void Clear() { values_.clear(); }

 private:
  template <typename Like>
  typename std::vector<Value>::iterator Find(const Like& value) {
    return std::find_if(values_.begin(), values_.end(),
                        [&](const Value& held) { return Same{}(held, value); });
  }
  std::vector<Value> values_;
};

}  // namespace tavilo
