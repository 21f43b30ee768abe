/*
 * Checks the reading of numbers from text and their narrowing to single precision. The reader
 * takes the longest start of the text that forms a number and ignores the rest, so junk gives 0
 * and not an error; errors come from a type character that does not fit and from values beyond the
 * range. raised_by() turns such an error into its number, which lets tables of texts be checked in
 * a loop.
 */
#include "run/text_to_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/error_number.h"

namespace {

// The error number raised by `action`, or 0 when it returns.
template <typename Action>
int raised_by(Action action) {
  // Catches RunError alone; an exception of another type goes on and fails the test.
  try {
    action();
  } catch (const RunError& e) {
    return e.number();
  }
  return 0;
}

struct ValueCase {
  const char* text;
  double value;
};

TEST(TextToNumber, ReadsValues) {
  // Reading stops at the first character that cannot continue the number: "1E3E4" ends at the
  // second E and gives 1000, and "1E" has no exponent digits and gives 1. The 22 octal sevens are
  // 2^66 - 1, more than 64 bits hold, so based numbers must not wrap.
  const ValueCase cases[] = {
      {"500", 500},
      {"10,000", 10},  // the comma ends the number
      {"ABC", 0},
      {"", 0},
      {"0", 0},
      {"-5", -5},
      {"+7", 7},
      {"1E3", 1000},
      {"1e3", 1000},
      {"1D2", 100},
      {"1d-2", 0.01},
      {"1.5E+2", 150},
      {"2.5e-1", 0.25},
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5},
      {"007", 7},
      {"0.0001", 0.0001},
      {"1.5.3", 1.5},  // one point only
      {"1E3E4", 1000},
      {"1E", 1},
      {"12X34", 12},
      {"--5", 0},
      {"-", 0},
      {".", 0},
      {"0.4", 0.4},
      {"40000", 40000},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"1E-400", 0},  // too small for a double: zero, not an error
      // Blanks, tabs, line feeds and carriage returns inside a decimal number.
      {" 1 2 3", 123},
      {"\t\n 42", 42},
      {"1\t2\n3\r4", 1234},
      {"- 5", -5},
      {"1 . 5 E 2", 150},
      // Based forms.
      {"&H100", 256},
      {"&h1f", 31},
      {"&HFFFF", 65535},
      {"&HFFFFFFFF", 4294967295.0},
      {"&H10G", 16},
      {"&H", 0},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&18", 1},  // 8 is no octal digit
      {"&", 0},
      {"  &H10", 16},
      {"&H 10", 0},  // blanks count only inside decimal numbers
      {"&O7777777777777777777777", 73786976294838206463.0},
      // Type characters.
      {"5!", 5},
      {"5#", 5},
      {"1.5!", 1.5},
      {"2.5E1#", 25},
      {"32767%", 32767},
      {"-32768%", -32768},
      {"2147483647&", 2147483647},
      {"-2147483648&", -2147483648.0},
      {"&H7FFF%", 32767},
      {"&H10&", 16},
      {"12 %", 12},
      {"5%junk", 5},
  };
  for (const ValueCase& c : cases) {
    // No case expects this value, so a result that was never assigned shows up.
    double value = -12345;
    EXPECT_EQ(raised_by([&] { value = text_to_number(c.text); }), 0) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

// Needs the sign bit, because -0.0 == 0.0 and a comparison of values would not notice.
TEST(TextToNumber, NeverGivesNegativeZero) {
  EXPECT_FALSE(std::signbit(text_to_number("-0")));
  EXPECT_FALSE(std::signbit(text_to_number("-0.0E5")));
}

TEST(TextToNumber, RaisesForTypeCharactersThatDoNotFit) {
  // "%" takes -32768 to 32767 and "&" the 32-bit range. A point or an exponent is a mismatch even
  // when the value is whole, as in "1.0%", and &HFFFF% counts as 65535, not as -1.
  const char* const mismatches[] = {
      "32768%", "-32769%", "1.5%", "1E2%", "1.0%", "5.%", "&HFFFF%", "&H8000%", "&O100000%",
      "2147483648&", "-2147483649&", "1.5&", "1D3&", "&H80000000&",
  };
  for (const char* text : mismatches) {
    EXPECT_EQ(raised_by([&] { text_to_number(text); }), error::kTypeMismatch) << '"' << text << '"';
  }
}

TEST(TextToNumber, RaisesOverflowBeyondTheDoubleRange) {
  // 260 hex digits come to almost 2^1040, while doubles end below 2^1024.
  const std::string long_hex = "&H" + std::string(260, 'F');
  const std::string many_digits = std::string(400, '9');
  for (const std::string& text : {std::string("1E400"), std::string("-1E400"), std::string("1E99999999999"),
                                  std::string("1.8E308"), long_hex, many_digits}) {
    EXPECT_EQ(raised_by([&] { text_to_number(text); }), error::kOverflow) << '"' << text << '"';
  }
  EXPECT_EQ(text_to_number("1.7E308"), 1.7e308);
}

TEST(ToSingleField, NearestFloatOrOverflow) {
  EXPECT_EQ(to_single_field(0.1), 0.1f);
  EXPECT_EQ(to_single_field(-5), -5.0f);
  // Too small for a float gives zero, not an error, as 1E-400 does for a double.
  EXPECT_EQ(to_single_field(1e-50), 0.0f);
  EXPECT_EQ(to_single_field(3.4e38), 3.4e38f);
  // Just above the largest float, but still rounding down to it.
  EXPECT_EQ(to_single_field(3.4028235e38), std::numeric_limits<float>::max());
  // The last value lies exactly halfway between the largest float and 2^128; the tie rounds to
  // even, which is upwards, and so overflows.
  for (double value : {1e39, -1e39, 1e300, 0x1.ffffffp+127}) {
    EXPECT_EQ(raised_by([&] { to_single_field(value); }), error::kOverflow) << value;
  }
}

TEST(ToSingleField, SwitchValueTooLargeForTheField) {
  // Fits a double, not the single-precision field.
  EXPECT_EQ(raised_by([] { to_single_field(text_to_number("1E39")); }), error::kOverflow);
  EXPECT_EQ(to_single_field(text_to_number("&H100")), 256.0f);
}

}  // namespace
