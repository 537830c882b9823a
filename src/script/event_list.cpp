#include "script/event_list.h"

#include "script/tavilo_error.h"

namespace tavilo {

const std::string& EventList::Get(int index) const {
  if (index < 0 || index >= Count()) {
    throw TaviloError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return lines_[static_cast<size_t>(index)];
}

}  // namespace tavilo
