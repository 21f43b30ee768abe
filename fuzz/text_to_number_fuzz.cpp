// text_to_number over arbitrary text: it either gives a finite number that is
// never negative zero or raises 6 or 13. Plain decimal and &H / &O texts are
// also checked against values worked out another way.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/error_number.h"
#include "run/text_to_number.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// True when `text` is exactly [-+]digits[.digits][e[-+]digits], a form that
// strtod reads the same way.
bool is_plain_decimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t first_digit = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  if (i == first_digit) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t first_exponent_digit = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == first_exponent_digit) return false;
  }
  return i == text.size();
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
  double value = 0;
  try {
    value = text_to_number(text);
  } catch (const RunError& raised) {
    if (raised.number() != error::kOverflow && raised.number() != error::kTypeMismatch) std::abort();
    // Only text that has a type character or a long number can fail.
    if (raised.number() == error::kTypeMismatch && text.find_first_of("%&") == std::string::npos)
      std::abort();
    return 0;
  }
  if (!std::isfinite(value)) std::abort();
  if (value == 0 && std::signbit(value)) std::abort();

  if (is_plain_decimal(text)) {
    errno = 0;
    double expected = std::strtod(text.c_str(), nullptr);
    const bool overflow = errno == ERANGE && std::isinf(expected);
    if (overflow) std::abort();  // should have raised 6
    if (expected == 0) expected = 0;  // no negative zero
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
