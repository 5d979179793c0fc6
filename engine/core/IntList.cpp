// IntList: the range checks that keep script mistakes from reading past the end.
#include "engine/core/IntList.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

// `limit` is exclusive, so each caller picks its own range: Count() to reach an existing element,
// Count() + 1 to name an insertion point.
void IntList::CheckIndex(int index, int limit) const {
  if (index >= 0 && index < limit) return;
  // A limit of 0 has no last index, and the general text would read "0 to -1". Insert passes at
  // least 1, so it never gets the empty-list wording.
  std::string valid =
      limit == 0 ? std::string("the list is empty") : "valid indices are 0 to " + std::to_string(limit - 1);
  throw std::out_of_range("index " + std::to_string(index) + " is out of range: " + valid);
}

void IntList::Insert(int index, int value) {
  // With three items the limit is 4: index 3 appends, index 4 throws.
  CheckIndex(index, Count() + 1);
  items_.insert(items_.begin() + index, value);
}

bool IntList::Remove(int value) {
  int index = IndexOf(value);
  if (index < 0) return false;
  items_.erase(items_.begin() + index);
  return true;
}

void IntList::RemoveAt(int index) {
  CheckIndex(index, Count());
  items_.erase(items_.begin() + index);
}

int IntList::IndexOf(int value) const {
  auto it = std::find(items_.begin(), items_.end(), value);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int IntList::Get(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<size_t>(index)];
}

void IntList::Set(int index, int value) {
  CheckIndex(index, Count());
  items_[static_cast<size_t>(index)] = value;
}

}  // namespace engine
