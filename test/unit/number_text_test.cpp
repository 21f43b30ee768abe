#include "console/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace {

struct SingleCase {
  float value;
  const char* text;
};

TEST(NumberTextSingle, FormsOfTheTableAndBeyond) {
  const SingleCase cases[] = {
      // The documented table.
      {10000.0f, " 10000"},
      {340000.0f, " 340000"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {34000000.0f, " 3.4E+07"},
      {327670000.0f, " 3.2767E+08"},
      {123.45f, " 123.45"},
      {0.5f, " .5"},
      {0.05f, " .05"},
      {0.0000001f, " .0000001"},
      {0.00000015f, " 1.5E-07"},
      {1234567.5f, " 1234568"},
      {-5.0f, "-5"},
      // Digits come from the stored value: 0.1f is 0.100000001490116...
      {0.1f, " .1"},
      {-0.5f, "-.5"},
      {1.0f / 3.0f, " .3333333"},
      {-12345678.0f, "-1.234568E+07"},
      {-0.00000015f, "-1.5E-07"},
      // Whole numbers of eight digits leave the fast path for rounding.
      {16777215.0f, " 1.677722E+07"},
      {16777216.0f, " 1.677722E+07"},
      {99999995.0f, " 9.999999E+07"},  // stored as 99999992
      {86399.99f, " 86399.99"},
      {65536.5f, " 65536.5"},
      // Plain-form limits: E from -7 to 7 and at most 7 digits before the point.
      {1000000.0f, " 1000000"},
      {0.00000001f, " 1E-08"},
      {0.0000012345f, " 1.2345E-06"},
      // Extremes: the largest float, a denormal, the smallest denormal.
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {1e38f, " 1E+38"},
      {1e-40f, " 9.999946E-41"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45"},
  };
  for (const SingleCase& c : cases) {
    EXPECT_EQ(single_text(c.value), c.text) << "value " << c.value;
  }
}

TEST(NumberTextSingle, ZeroOfEitherSign) {
  EXPECT_EQ(single_text(0.0f), " 0");
  EXPECT_EQ(single_text(-0.0f), " 0");
}

TEST(NumberTextSingle, CarryOfSevenNinesRaisesTheExponent) {
  // 9999999.5 rounds to 10000000: one digit, exponent up by seven.
  EXPECT_EQ(single_text(9999999.5f), " 1E+07");
  EXPECT_EQ(single_text(-9999999.5f), "-1E+07");
  // The float just below 1E-16 is 9.999999507E-17.
  EXPECT_EQ(single_text(std::nextafter(1e-16f, 0.0f)), " 1E-16");
  // Just below a power of ten without the carry.
  EXPECT_EQ(single_text(std::nextafter(1.0f, 0.0f)), " .9999999");
  EXPECT_EQ(single_text(std::nextafter(1000000.0f, 0.0f)), " 999999.9");
}

TEST(NumberTextSingle, FormatWritesOnlyItsLength) {
  char out[kNumberTextMax + 4];
  std::fill(std::begin(out), std::end(out), '#');
  const std::size_t length = format_single(-1.234568e-38f, out);
  EXPECT_EQ(std::string(out, length), "-1.234568E-38");
  EXPECT_EQ(out[length], '#');
  EXPECT_LE(length, kNumberTextMax);
}

// Whole values below 2^24 take a shortcut through their integer digits;
// every one of them, of either sign, must read as the exact expansion gives.
TEST(NumberTextSingle, WholeValuesAgreeWithTheExpansion) {
  char fast[kNumberTextMax];
  char expanded[kNumberTextMax];
  int mismatches = 0;
  for (std::uint32_t whole = 0; whole <= 16777216 && mismatches < 10; ++whole) {
    for (const float value : {static_cast<float>(whole), -static_cast<float>(whole)}) {
      const std::size_t length = format_single(value, fast);
      if (std::string_view(fast, length) !=
          std::string_view(expanded, format_single_expanded(value, expanded))) {
        ADD_FAILURE() << "value " << value << ": " << std::string_view(fast, length) << " against "
                      << std::string_view(expanded, format_single_expanded(value, expanded));
        ++mismatches;
      }
    }
  }
}

TEST(NumberTextLong, SignPositionAndDigits) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, " 0"},
      {34, " 34"},
      {12, " 12"},
      {-5, "-5"},
      {1000000000, " 1000000000"},
      {2147483647, " 2147483647"},
      {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(long_text(value), text) << "value " << value;
  }
  char out[kNumberTextMax];
  EXPECT_EQ(format_long(-2147483647 - 1, out), 11u);
}

}  // namespace
