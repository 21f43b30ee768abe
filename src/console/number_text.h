// The text form of printed numbers: a sign position ("-" or a blank) and
// the digits. A printed number item adds one blank after this text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Longest text either formatter produces (" 1.234568E-123" and
// "-2147483648" both fit).
inline constexpr std::size_t kNumberTextMax = 16;

// Writes the text of a 32-bit integer into `out` (no terminator) and returns
// its length: " 0", " 34", "-5".
std::size_t format_long(std::int32_t value, char* out);

// Writes the text of a single-precision value into `out` (no terminator) and
// returns its length: at most 7 significant digits, plain form (" 340000",
// " .5") or exponent form (" 1E+07", " 1.5E-07"). The digits come from the
// exact value as stored, rounded to 16 and then to 7 digits, halves away from
// zero (0.1f gives " .1"). Zero of either sign gives " 0". Never allocates.
// Infinities and NaNs, which the program never prints, give " INF", "-INF"
// and " NAN".
std::size_t format_single(float value, char* out);

// The same text, always from the exact decimal expansion: the general way,
// which format_single's shortcut for whole values below 2^24 (their integer
// digits) agrees with.
std::size_t format_single_expanded(float value, char* out);

std::string long_text(std::int32_t value);
std::string single_text(float value);
