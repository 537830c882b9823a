#include "script/event_list.h"

#include "base/tavilo_error.h"

namespace tavilo {

void EventList::Clear() {
  lines_.Clear();
}

void EventList::Add(std::string_view line) {
  if (!lines_.Add(line)) throw TaviloError("The event list is full.");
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
}

void EventList::Assign(const std::vector<std::string>& lines) {
  Clear();
  for (const std::string& line : lines) Add(line);
}

std::vector<std::string> EventList::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(lines_.Count());
  for (int i = 0; i < Count(); ++i) lines.emplace_back(Get(i));
  return lines;
}

}  // namespace tavilo
