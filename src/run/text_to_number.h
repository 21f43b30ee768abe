// The numeric value of a switch value, read the way the program has always
// read numbers from text.
#pragma once

#include <string_view>

// Reads a number from the start of `text` and ignores the rest:
// - leading blanks, tabs and line feeds are skipped;
// - "&H" introduces hexadecimal digits, "&O" or a bare "&" octal digits; they
//   give the unsigned value they spell ("&HFFFF" is 65535);
// - otherwise an optional sign, digits with at most one ".", and an optional
//   exponent ("E" or "D", optional sign, digits); blanks, tabs, line feeds and
//   carriage returns inside it are ignored;
// - letters count in either case; reading stops at the first character that
//   does not fit, and text without a digit gives 0 ("ABC", "10,000" gives 10);
// - a type character right after the number is part of it: "!" and "#" are
//   accepted; "%" raises error::kTypeMismatch when the number has a point or
//   an exponent or lies outside -32768..32767, "&" likewise for the signed
//   32-bit range.
// Raises error::kOverflow for a value beyond the double-precision range.
// Never returns negative zero.
double text_to_number(std::string_view text);

// The nearest single-precision value of `value`. Raises error::kOverflow when
// `value` is too large in magnitude to round to a finite float (1E39 does).
float to_single_field(double value);
