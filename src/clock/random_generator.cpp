#include "clock/random_generator.h"

#include <bit>

namespace {

constexpr std::uint32_t kMultiplier = 16598013;  // 0xFD43FD
constexpr std::uint32_t kIncrement = 12820163;   // 0xC39EC3
constexpr std::uint32_t kStateMask = 0xFFFFFF;   // modulus 2^24

void step(RandomGenerator& generator) {
  // Wrapping 32-bit arithmetic keeps the low 24 bits exact.
  generator.state = (generator.state * kMultiplier + kIncrement) & kStateMask;
}

}  // namespace

void seed_from_value(RandomGenerator& generator, double value) {
  const auto pattern = std::bit_cast<std::uint64_t>(value);
  const auto w3 = static_cast<std::uint32_t>(pattern >> 48);
  const auto w2 = static_cast<std::uint32_t>(pattern >> 32) & 0xFFFF;
  generator.state = (generator.state & 0xFF) | ((w2 ^ w3) << 8);
}

float next_fraction(RandomGenerator& generator, float argument) {
  const auto pattern = std::bit_cast<std::uint32_t>(argument);
  if ((pattern >> 16) != 0) {
    if ((pattern >> 31) != 0) {
      // A negative argument reloads the state from its own pattern.
      generator.state = ((pattern & kStateMask) + (pattern >> 24)) & kStateMask;
    }
    step(generator);
  }
  // Every 24-bit state is an exact single-precision fraction.
  return static_cast<float>(generator.state) / 16777216.0f;
}
