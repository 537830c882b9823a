#include "script/event_list.h"

#include "script/tavilo_error.h"

namespace tavilo {

void EventList::Clear() {
  lines_.text.clear();
  lines_.ends.clear();
}

void EventList::Add(std::string_view line) {
  if (lines_.text.size() + line.size() > kMaxEventTextSize) {
    throw TaviloError("The event list is full.");
  }
  lines_.text.append(line);
  lines_.ends.push_back(static_cast<uint32_t>(lines_.text.size()));
}

std::string_view EventList::Get(int index) const {
  if (index < 0 || index >= Count()) {
    throw TaviloError("List index out of bounds (" + std::to_string(index) + ")");
  }
  const size_t i = static_cast<size_t>(index);
  const size_t begin = i == 0 ? 0 : lines_.ends[i - 1];
  return std::string_view(lines_.text).substr(begin, lines_.ends[i] - begin);
}

void EventList::Assign(const std::vector<std::string>& lines) {
  Clear();
  for (const std::string& line : lines) Add(line);
}

std::vector<std::string> EventList::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(lines_.ends.size());
  for (int i = 0; i < Count(); ++i) lines.emplace_back(Get(i));
  return lines;
}

}  // namespace tavilo
