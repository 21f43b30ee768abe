// text_to_number over arbitrary text: it either gives a finite number that is
// never negative zero or raises 6 or 13. Decimal and &H / &O texts are also
// checked against values worked out another way.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/error_number.h"
#include "run/text_to_number.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The reading of a decimal text worked out another way: blanks, tabs, line
// feeds and carriage returns dropped, the longest start that has the form
// [-+]digits[.digits][E[-+]digits] (D for E too) read by strtod. False for
// text with "&" or "%", whose based forms and type checks are not modelled;
// `overflow` when the value is beyond the double range.
bool reference_decimal(std::string_view text, double& value, bool& overflow) {
  if (text.find_first_of("&%") != std::string_view::npos) return false;
  std::string compact;
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact.push_back(c);
  std::string number;
  std::size_t i = 0;
  if (i < compact.size() && (compact[i] == '-' || compact[i] == '+')) number.push_back(compact[i++]);
  bool any_digit = false;
  while (i < compact.size() && is_digit(compact[i])) {
    any_digit = true;
    number.push_back(compact[i++]);
  }
  if (i < compact.size() && compact[i] == '.') {
    number.push_back(compact[i++]);
    while (i < compact.size() && is_digit(compact[i])) {
      any_digit = true;
      number.push_back(compact[i++]);
    }
  }
  if (i < compact.size() && std::string_view("EeDd").find(compact[i]) != std::string_view::npos) {
    std::string exponent = "e";
    ++i;
    if (i < compact.size() && (compact[i] == '-' || compact[i] == '+')) exponent.push_back(compact[i++]);
    bool exponent_digit = false;
    while (i < compact.size() && is_digit(compact[i])) {
      exponent_digit = true;
      exponent.push_back(compact[i++]);
    }
    if (exponent_digit) number += exponent;
  }
  overflow = false;
  if (!any_digit) {
    value = 0;
    return true;
  }
  errno = 0;
  value = std::strtod(number.c_str(), nullptr);
  overflow = errno == ERANGE && std::isinf(value);
  if (value == 0) value = 0;  // no negative zero
  return true;
}

// The value of "&H..." or "&O..." (`text` after the "&"), when the whole text
// is such a number of at most 60 bits; false otherwise.
bool based_value(std::string_view text, double& value) {
  unsigned shift = 3;
  if (!text.empty() && (text[0] == 'H' || text[0] == 'h')) {
    shift = 4;
    text.remove_prefix(1);
  } else if (!text.empty() && (text[0] == 'O' || text[0] == 'o')) {
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() * shift > 60) return false;
  std::uint64_t bits = 0;
  for (const char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    if (digit >= (1u << shift)) return false;
    bits = bits << shift | digit;
  }
  value = static_cast<double>(bits);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  double expected = 0;
  bool expect_overflow = false;
  const bool modelled = reference_decimal(text, expected, expect_overflow);

  double value = 0;
  try {
    value = text_to_number(text);
  } catch (const RunError& raised) {
    if (raised.number() != error::kOverflow && raised.number() != error::kTypeMismatch) std::abort();
    // Only a type character can mismatch.
    if (raised.number() == error::kTypeMismatch && text.find_first_of("%&") == std::string::npos)
      std::abort();
    if (modelled && !expect_overflow) std::abort();
    return 0;
  }
  if (!std::isfinite(value)) std::abort();
  if (value == 0 && std::signbit(value)) std::abort();
  if (modelled) {
    if (expect_overflow) std::abort();
    // Below the smallest normal double the reading may flush to zero.
    if (value != expected && !(value == 0 && std::fabs(expected) < 0x1p-1022)) std::abort();
  }
  double based = 0;
  if (size > 0 && text[0] == '&' && based_value(std::string_view(text).substr(1), based)) {
    if (value != based) std::abort();
  }

  // The single-precision field takes any finite double or raises 6.
  try {
    const float single = to_single_field(value);
    if (!std::isfinite(single)) std::abort();
  } catch (const RunError& raised) {
    if (raised.number() != error::kOverflow) std::abort();
  }
  return 0;
}
