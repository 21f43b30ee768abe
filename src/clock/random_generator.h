// The 24-bit linear congruential generator the random read/write test draws
// its record numbers from. Inline: the test steps it twice for every record.
// The test re-seeds it from the clock before every record, not once: that is
// how its record numbers are meant to follow the time of day. The seed
// leaves the low 8 bits of the state as the last draws left them, so draws
// within one clock reading still differ (the pair repeats every 128
// records while the reading stands still).
#pragma once

#include <bit>
#include <cstdint>

struct RandomGenerator {
  std::uint32_t state = 0x050000;  // 24 bits
};

// Sets bits 8 to 23 of the state from the top 32 bits of `value`'s pattern;
// bits 0 to 7 are kept and no step is made.
inline void seed_from_value(RandomGenerator& generator, double value);

// Steps the generator and returns the state as a fraction in [0, 1). The
// argument's bit pattern decides: upper 16 bits all zero (+0) keeps the state
// without a step; a set sign bit (-0 included) first reloads the state from
// the pattern's low 24 bits plus its top 8 bits; any other value just steps.
inline float next_fraction(RandomGenerator& generator, float argument);

// next_fraction's fraction times 2^24: the state after the step, as the
// random read/write pass takes its record numbers from it.
inline std::uint32_t next_state(RandomGenerator& generator, float argument);

namespace random_generator_detail {

inline constexpr std::uint32_t kMultiplier = 16598013;  // 0xFD43FD
inline constexpr std::uint32_t kIncrement = 12820163;   // 0xC39EC3
inline constexpr std::uint32_t kStateMask = 0xFFFFFF;   // modulus 2^24

inline void step(RandomGenerator& generator) {
  // Wrapping 32-bit arithmetic keeps the low 24 bits exact.
  generator.state = (generator.state * kMultiplier + kIncrement) & kStateMask;
}

}  // namespace random_generator_detail

inline void seed_from_value(RandomGenerator& generator, double value) {
  const auto pattern = std::bit_cast<std::uint64_t>(value);
  const auto w3 = static_cast<std::uint32_t>(pattern >> 48);
  const auto w2 = static_cast<std::uint32_t>(pattern >> 32) & 0xFFFF;
  generator.state = (generator.state & 0xFF) | ((w2 ^ w3) << 8);
}

inline std::uint32_t next_state(RandomGenerator& generator, float argument) {
  using namespace random_generator_detail;
  const auto pattern = std::bit_cast<std::uint32_t>(argument);
  if ((pattern >> 16) != 0) {
    if ((pattern >> 31) != 0) {
      // A negative argument reloads the state from its own pattern.
      generator.state = ((pattern & kStateMask) + (pattern >> 24)) & kStateMask;
    }
    step(generator);
  }
  return generator.state;
}

inline float next_fraction(RandomGenerator& generator, float argument) {
  // Every 24-bit state is an exact single-precision fraction.
  return static_cast<float>(next_state(generator, argument)) / 16777216.0f;
}
