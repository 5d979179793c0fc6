// The name look-up of an opened bundle: asset name (ignoring ASCII case) to its index rows. Loading a
// small asset costs little more than copying it, so the look-up folds case and hashes in one pass over
// the name, eight bytes at a time, and never allocates.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/BundleFormat.h"

namespace engine::detail {

class NameIndex {
 public:
  // Indexes `entries`: rows that share a name (in any letter case) keep their file order.
  void Build(const std::vector<BundleEntry>& entries);
  // Rows named `name` in any ASCII letter case, in file order; empty when there are none.
  std::span<const uint32_t> Find(std::string_view name) const;
  void Clear();

 private:
  struct Name {
    std::string lower;
    uint64_t hash = 0;
    uint32_t first = 0;  // into rows_
    uint32_t count = 0;
  };
  std::vector<Name> names_;
  std::vector<uint32_t> rows_;
  // Open addressing over a power-of-two table: name id + 1, 0 for a free slot.
  std::vector<uint32_t> slots_;
  uint64_t mask_ = 0;
};

}  // namespace engine::detail
