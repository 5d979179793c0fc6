// A growable list of integers that scripts and host code share by reference (the host's list of
// integers). Indices are 0-based, as host code counts them; a bad index throws std::out_of_range
// naming the valid range.
#pragma once

#include <vector>

namespace engine {

class IntList {
 public:
  IntList() = default;
  explicit IntList(std::vector<int> items) : items_(std::move(items)) {}

  int Count() const { return static_cast<int>(items_.size()); }
  void Add(int value) { items_.push_back(value); }
  // Inserts before `index`; `index` may be Count() to append.
  void Insert(int index, int value);
  // Removes the first occurrence; false when there is none.
  bool Remove(int value);
  void RemoveAt(int index);
  void Clear() { items_.clear(); }
  bool Contains(int value) const { return IndexOf(value) >= 0; }
  // The index of the first occurrence, or -1.
  int IndexOf(int value) const;
  int Get(int index) const;
  void Set(int index, int value);

  const std::vector<int>& items() const { return items_; }
  friend bool operator==(const IntList& a, const IntList& b) { return a.items_ == b.items_; }

 private:
  // Throws unless 0 <= index < limit.
  void CheckIndex(int index, int limit) const;

  std::vector<int> items_;
};

}  // namespace engine
