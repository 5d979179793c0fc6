// A running count of the changes a hit test of the scene can see: placement, hierarchy, activation,
// components coming and going, and the settings of what is drawn. Work that depends on the whole
// scene keeps the count it last saw and is skipped while the count stays the same.
#pragma once

#include <cstdint>

namespace engine {

class SceneChanges {
 public:
  static uint64_t count() { return count_; }
  // Called by every mutator whose effect a hit test could see; main thread only.
  static void Note() { ++count_; }

 private:
  static inline uint64_t count_ = 1;
};

}  // namespace engine
