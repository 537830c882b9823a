/*
 * Keeps the text of event lines side by side with the steps read from them. The steps of the whole
 * list run back to back in steps_, and step_ends_ holds where each line's steps stop, so a line's
 * steps begin where the previous line's end. Whatever changes the list must keep lines_, steps_
 * and step_ends_ matched, because Get and Steps look up by the same index.
 */
#include "script/event_list.h"

#include "base/tavilo_error.h"
#include "script/memory_pages.h"

namespace tavilo {

void EventList::Clear() {
  lines_.Clear();
  steps_.clear();
  step_ends_.clear();
  details_.clear();
}

void EventList::Add(std::string_view line) {
  if (!lines_.Add(line)) throw TaviloError("The event list is full.");
  ReadEventLine(line, steps_, details_);
  step_ends_.push_back(static_cast<uint32_t>(steps_.size()));
}

void EventList::RemoveLast() {
  if (Count() == 0) return;
  lines_.RemoveLast();
  step_ends_.pop_back();
  // Cutting back to the previous line's end drops just the last line's steps. details_ is left
  // alone here; Clear and AssignPacked empty it.
  steps_.resize(step_ends_.empty() ? 0 : step_ends_.back());
}

void EventList::AssignPacked(PackedLines lines) {
  lines_ = std::move(lines);
  steps_.clear();
  step_ends_.clear();
  details_.clear();
  const size_t count = lines_.Count();
  ReserveForWriting(steps_, count);
  ReserveForWriting(step_ends_, count);
  for (size_t i = 0; i < count; ++i) {
    ReadEventLine(lines_.Get(i), steps_, details_);
    step_ends_.push_back(static_cast<uint32_t>(steps_.size()));
  }
}

LineSteps EventList::Steps(int index) const {
  Get(index);  // the same bounds check and message
  const size_t begin = index == 0 ? 0 : step_ends_[static_cast<size_t>(index) - 1];
  return {steps_.data() + begin, steps_.data() + step_ends_[static_cast<size_t>(index)]};
}

std::string_view EventList::Get(int index) const {
  if (index < 0 || index >= Count()) {
    throw TaviloError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return lines_.Get(static_cast<size_t>(index));
}

void EventList::Replace(int index, std::string_view line) {
  Get(index);  // the same bounds check and message
  if (!lines_.Replace(static_cast<size_t>(index), line)) {
    throw TaviloError("The event list is full.");
  }
  // Read apart from steps_ but with the list's own details_, because a failed step's value is an
  // index into the messages there.
  std::vector<LineStep> steps;
  ReadEventLine(line, steps, details_);
  const size_t at = static_cast<size_t>(index);
  const size_t begin = at == 0 ? 0 : step_ends_[at - 1];
  const size_t end = step_ends_[at];
  steps_.erase(steps_.begin() + static_cast<ptrdiff_t>(begin),
               steps_.begin() + static_cast<ptrdiff_t>(end));
  steps_.insert(steps_.begin() + static_cast<ptrdiff_t>(begin), steps.begin(), steps.end());
  const int64_t shift = static_cast<int64_t>(steps.size()) - static_cast<int64_t>(end - begin);
  for (size_t i = at; i < step_ends_.size(); ++i) {
    step_ends_[i] = static_cast<uint32_t>(step_ends_[i] + shift);
  }
}

void EventList::Assign(const std::vector<std::string>& lines) {
  Clear();
  for (const std::string& line : lines) Add(line);
}

bool EventList::HoldsPersonal() const {
  for (const LineStep& step : steps_) {
    if (IsPersonal(step)) return true;
  }
  return false;
}

std::vector<std::string> EventList::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(lines_.Count());
  for (int i = 0; i < Count(); ++i) lines.emplace_back(Get(i));
  return lines;
}

}  // namespace tavilo
