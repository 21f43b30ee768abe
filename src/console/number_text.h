// The text form of printed numbers: a sign position ("-" or a blank) and
// the digits. A printed number item adds one blank after this text.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Longest text either formatter produces (" 1.234568E-123" and
// "-2147483648" both fit).
inline constexpr std::size_t kNumberTextMax = 16;

// Writes the text of a 32-bit integer into `out` (no terminator) and returns
// its length: " 0", " 34", "-5".
inline std::size_t format_long(std::int32_t value, char* out);

// Writes the text of a single-precision value into `out` (no terminator) and
// returns its length: at most 7 significant digits, plain form (" 340000",
// " .5") or exponent form (" 1E+07", " 1.5E-07"). The digits come from the
// exact value as stored, rounded to 16 and then to 7 digits, halves away from
// zero (0.1f gives " .1"). Zero of either sign gives " 0". Never allocates.
// Infinities and NaNs, which the program never prints, give " INF", "-INF"
// and " NAN". Inline for whole values below 10^7, every count the timed
// loops show: their text is the integer's digits.
inline std::size_t format_single(float value, char* out);

// The same text, always from the exact decimal expansion: the general way,
// which format_single's shortcut for whole values below 2^24 (their integer
// digits) agrees with.
std::size_t format_single_expanded(float value, char* out);

std::string long_text(std::int32_t value);
std::string single_text(float value);

namespace number_text_detail {

// The number of decimal digits of `value` (1 for zero).
inline int digit_count(std::uint32_t value) {
  if (value < 100000) {
    return value < 100 ? (value < 10 ? 1 : 2) : value < 1000 ? 3 : value < 10000 ? 4 : 5;
  }
  return value < 10000000 ? (value < 1000000 ? 6 : 7)
                          : value < 100000000 ? 8 : value < 1000000000 ? 9 : 10;
}

// "00", "01", ... "99": two digits per division.
inline constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the decimal digits of `value` (no leading zeros, "0" for zero) and
// returns their count. They go straight into place from the last one back,
// two at a time.
inline std::size_t write_digits(std::uint32_t value, char* out) {
  const int count = digit_count(value);
  char* at = out + count;
  while (value >= 100) {
    const std::uint32_t rest = value / 100;
    const std::uint32_t pair = value - rest * 100;
    value = rest;
    at -= 2;
    std::memcpy(at, &kDigitPairs[2 * std::size_t{pair}], 2);
  }
  if (value >= 10) {
    std::memcpy(at - 2, &kDigitPairs[2 * std::size_t{value}], 2);
  } else {
    at[-1] = static_cast<char>('0' + value);
  }
  return static_cast<std::size_t>(count);
}

// format_single for every value but the whole ones below 10^7.
std::size_t format_other_single(float value, char* out);

}  // namespace number_text_detail

inline std::size_t format_long(std::int32_t value, char* out) {
  out[0] = value < 0 ? '-' : ' ';
  const std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                            : static_cast<std::uint32_t>(value);
  return 1 + number_text_detail::write_digits(magnitude, out + 1);
}

inline std::size_t format_single(float value, char* out) {
  const float magnitude = std::fabs(value);
  if (magnitude < 10000000.0f) {
    const auto whole = static_cast<std::uint32_t>(magnitude);
    if (static_cast<float>(whole) == magnitude) {
      out[0] = value < 0 ? '-' : ' ';
      return 1 + number_text_detail::write_digits(whole, out + 1);
    }
  }
  return number_text_detail::format_other_single(value, out);
}
