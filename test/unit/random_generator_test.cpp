/*
 * Checks a generator whose 24-bit state steps as state * 16598013 + 12820163 modulo 2^24 and whose
 * draw is that state divided by 2^24. The argument of next_fraction picks what happens first:
 * positive steps, zero rereads the state, negative reloads it and then steps. seed_from_value
 * replaces only the upper 16 bits, so a seeded sequence still depends on earlier draws.
 */
#include "clock/random_generator.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

TEST(RandomGenerator, StepsFromTheInitialState) {
  RandomGenerator generator;
  EXPECT_EQ(generator.state, 0x050000u);
  EXPECT_EQ(next_fraction(generator, 1.0f), 11837123.0f / 16777216.0f);
  // 0x050000 has 16 zero low bits, so the low half comes from the increment 0xC39EC3 alone; the
  // top byte is 0xF1 + 0xC3, cut to 0xB4.
  EXPECT_EQ(generator.state, 0xB49EC3u);
  EXPECT_NEAR(next_fraction(generator, 2.0f), 0.53342401, 1e-8);
  EXPECT_EQ(generator.state, 0x888E7Au);
}

TEST(RandomGenerator, ZeroRepeatsWithoutStepping) {
  RandomGenerator generator;
  const float first = next_fraction(generator, 1.0f);
  EXPECT_EQ(next_fraction(generator, 0.0f), first);
  EXPECT_EQ(next_fraction(generator, 0.0f), first);
  EXPECT_EQ(generator.state, 0xB49EC3u);
  RandomGenerator fresh;
  // 327680 is 0x050000, the initial state read without a step.
  EXPECT_EQ(next_fraction(fresh, 0.0f), 327680.0f / 16777216.0f);
}

TEST(RandomGenerator, EveryPositiveArgumentIsAPlainStep) {
  for (float argument : {1.0f, 2.0f, 0.5f, 1e30f}) {
    RandomGenerator generator;
    EXPECT_EQ(next_fraction(generator, argument), 11837123.0f / 16777216.0f) << argument;
  }
}

TEST(RandomGenerator, NegativeArgumentReloadsFromItsPattern) {
  // -1 is 0xBF800000: low 24 bits 0x800000 plus top byte 0xBF, then a step.
  RandomGenerator generator;
  next_fraction(generator, -1.0f);
  const std::uint32_t reloaded = 0x800000 + 0xBF;
  // The product may wrap at 2^32, which leaves the low 24 bits exact.
  EXPECT_EQ(generator.state, (reloaded * 16598013u + 12820163u) & 0xFFFFFFu);
  // The same negative argument always gives the same draw, whatever the state.
  RandomGenerator other;
  next_fraction(other, 1.0f);
  next_fraction(other, 1.0f);
  EXPECT_EQ(next_fraction(other, -1.0f), static_cast<float>(generator.state) / 16777216.0f);
  // The sum wraps at 2^24: -1.99999988 is 0xBFFFFFFF, 0xFFFFFF + 0xBF.
  RandomGenerator wrap;
  next_fraction(wrap, std::bit_cast<float>(0xBFFFFFFFu));
  // 0xFFFFFF + 0xBF is 0x10000BE, which wraps to 0xBE before the step.
  EXPECT_EQ(wrap.state, (0xBEu * 16598013u + 12820163u) & 0xFFFFFFu);
}

TEST(RandomGenerator, SeedSetsBitsEightToTwentyThree) {
  RandomGenerator generator;
  seed_from_value(generator, 100.0);  // 0x4059000000000000
  EXPECT_EQ(generator.state, 0x405900u);
  EXPECT_NEAR(next_fraction(generator, 1.0f), 0.65069216, 1e-8);
}

TEST(RandomGenerator, SeedFromAClockReadingKeepsTheLowByte) {
  RandomGenerator generator;
  next_fraction(generator, 1.0f);  // low byte 0xC3
  seed_from_value(generator, static_cast<double>(36000.5f));
  // As a double the reading starts 0x40E19410; its two halves are XORed into the upper bits.
  EXPECT_EQ(generator.state, (0x40E1u ^ 0x9410u) << 8 | 0xC3u);
  EXPECT_EQ(generator.state >> 8, 0xD4F1u);
  // The three lowest fraction bits of the reading do not enter the seed.
  RandomGenerator other;
  next_fraction(other, 1.0f);
  seed_from_value(other, static_cast<double>(36000.52734375f));
  EXPECT_EQ(other.state, generator.state);
}

TEST(RandomGenerator, SameSeedTwiceGivesDifferentDraws) {
  RandomGenerator generator;
  seed_from_value(generator, static_cast<double>(36000.5f));
  const float a1 = next_fraction(generator, 1.0f);
  const float a2 = next_fraction(generator, 2.0f);
  // The low byte was 0x00 at the first seeding and is 0x7A after two steps, so the states differ.
  seed_from_value(generator, static_cast<double>(36000.5f));
  const float b1 = next_fraction(generator, 1.0f);
  const float b2 = next_fraction(generator, 2.0f);
  EXPECT_NE(a1, b1);
  EXPECT_NE(a2, b2);
}

TEST(RandomGenerator, FractionsStayBelowOne) {
  RandomGenerator generator;
  generator.state = 0xFFFFFF;
  // A float's 24-bit significand holds 16777215 exactly, so the largest state does not round up to
  // 1.
  EXPECT_EQ(next_fraction(generator, 0.0f), 16777215.0f / 16777216.0f);
  EXPECT_LT(next_fraction(generator, 0.0f), 1.0f);
}

}  // namespace
