// The 24-bit linear congruential generator the random read/write test draws
// its record numbers from.
#pragma once

#include <cstdint>

struct RandomGenerator {
  std::uint32_t state = 0x050000;  // 24 bits
};

// Sets bits 8 to 23 of the state from the top 32 bits of `value`'s pattern;
// bits 0 to 7 are kept and no step is made.
void seed_from_value(RandomGenerator& generator, double value);

// Steps the generator and returns the state as a fraction in [0, 1). The
// argument's bit pattern decides: upper 16 bits all zero (+0) keeps the state
// without a step; a set sign bit (-0 included) first reloads the state from
// the pattern's low 24 bits plus its top 8 bits; any other value just steps.
float next_fraction(RandomGenerator& generator, float argument);
