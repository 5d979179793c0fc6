// The small random generator of shakes and scrambled texts: the same seed gives the same numbers on
// every machine, so tests can seed it and know what they will see.
#pragma once

#include <cstdint>

namespace engine {

class TweenRandom {
 public:
  explicit TweenRandom(uint64_t seed = 0x9E3779B97F4A7C15ull) : state_(seed) {}

  void Seed(uint64_t seed) { state_ = seed; }
  uint64_t Next() {
    // splitmix64: cheap, and good enough for what the eye sees.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [0, 1).
  double NextDouble() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // In [0, count); 0 for a count of 0 or less.
  int Below(int count) { return count > 0 ? static_cast<int>(Next() % static_cast<uint64_t>(count)) : 0; }

 private:
  uint64_t state_;
};

}  // namespace engine
