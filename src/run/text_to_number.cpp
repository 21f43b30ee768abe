#include "run/text_to_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "base/error_number.h"

namespace {

constexpr const char* kWhere = "text_to_number";

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_ignored_in_number(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Applies a type character at `text[pos]`, if there is one, to a number read
// as `value`; `whole` is false when the number had a point or an exponent.
void check_type_character(std::string_view text, std::size_t pos, double value, bool whole) {
  if (pos >= text.size()) return;
  if (text[pos] == '%') {
    if (!whole || value < -32768.0 || value > 32767.0) {
      raise_error(error::kTypeMismatch, kWhere, "\"%\" asks for a whole number from -32768 to 32767");
    }
  } else if (text[pos] == '&') {
    if (!whole || value < -2147483648.0 || value > 2147483647.0) {
      raise_error(error::kTypeMismatch, kWhere,
                  "\"&\" asks for a whole number from -2147483648 to 2147483647");
    }
  }
  // "!" and "#" are accepted as they are; anything else ends the number.
}

// Parses the clean text built by the readers below; raises Overflow when the
// value is beyond the double range, and gives 0 for one too small for it.
double parse_clean(const std::string& clean, std::chars_format format, bool beyond_units) {
  double value = 0.0;
  const auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value, format);
  if (result.ec == std::errc::result_out_of_range) {
    if (beyond_units) raise_error(error::kOverflow, kWhere, "the number is too large");
    return 0.0;
  }
  return value == 0.0 ? 0.0 : value;
}

// "&H" and "&O" numbers, `pos` just after the "&".
double read_based(std::string_view text, std::size_t pos) {
  unsigned bits_per_digit = 3;
  if (pos < text.size() && upper(text[pos]) == 'H') {
    bits_per_digit = 4;
    ++pos;
  } else if (pos < text.size() && upper(text[pos]) == 'O') {
    ++pos;
  }
  // The digits as one bit string, rewritten as hexadecimal for from_chars.
  std::string bits;
  for (; pos < text.size(); ++pos) {
    const char c = upper(text[pos]);
    unsigned digit;
    if (c >= '0' && c <= '7') {
      digit = static_cast<unsigned>(c - '0');
    } else if (bits_per_digit == 4 && (c == '8' || c == '9')) {
      digit = static_cast<unsigned>(c - '0');
    } else if (bits_per_digit == 4 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      break;
    }
    for (unsigned b = bits_per_digit; b-- > 0;) bits.push_back(static_cast<char>('0' + ((digit >> b) & 1)));
  }
  if (bits.empty()) return 0.0;
  std::string hex;
  std::size_t first = bits.size() % 4;
  if (first != 0) bits.insert(0, 4 - first, '0');
  for (std::size_t i = 0; i < bits.size(); i += 4) {
    const unsigned nibble = static_cast<unsigned>((bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 +
                                                  (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0'));
    hex.push_back("0123456789abcdef"[nibble]);
  }
  const double value = parse_clean(hex, std::chars_format::hex, true);
  check_type_character(text, pos, value, true);
  return value;
}

// A decimal number starting at `pos`.
double read_decimal(std::string_view text, std::size_t pos) {
  std::string clean;
  auto skip_ignored = [&] {
    while (pos < text.size() && is_ignored_in_number(text[pos])) ++pos;
  };

  skip_ignored();
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') clean.push_back('-');
    ++pos;
  }
  bool any_digit = false;
  bool point = false;
  bool exponent = false;
  // Power of ten of the number's leading digit, roughly: tells an overflow
  // from an underflow when the value is out of range.
  long long leading_power = 0;
  bool leading_found = false;
  std::string mantissa;
  for (;;) {
    skip_ignored();
    if (pos >= text.size()) break;
    const char c = text[pos];
    if (c >= '0' && c <= '9') {
      any_digit = true;
      if (c != '0' || leading_found) {
        mantissa.push_back(c);
        leading_found = true;
      } else if (point) {
        mantissa.push_back(c);
        --leading_power;
      }
      if (leading_found && !point) ++leading_power;
      ++pos;
    } else if (c == '.' && !point) {
      point = true;
      mantissa.push_back('.');
      ++pos;
    } else {
      break;
    }
  }
  long long exponent_value = 0;
  bool exponent_negative = false;
  if (pos < text.size() && (upper(text[pos]) == 'E' || upper(text[pos]) == 'D')) {
    exponent = true;
    ++pos;
    skip_ignored();
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      exponent_negative = text[pos] == '-';
      ++pos;
    }
    for (;;) {
      skip_ignored();
      if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') break;
      // Far beyond any double already; kept small so nothing can wrap.
      if (exponent_value < 100000) exponent_value = exponent_value * 10 + (text[pos] - '0');
      ++pos;
    }
  }
  if (!any_digit) return 0.0;

  clean += mantissa.empty() || mantissa == "." ? std::string("0") : mantissa;
  if (clean.back() == '.') clean.push_back('0');
  if (clean.front() == '.' || (clean.front() == '-' && clean[1] == '.')) {
    clean.insert(clean.front() == '-' ? 1 : 0, 1, '0');
  }
  if (exponent_value != 0) {
    clean.push_back('e');
    if (exponent_negative) clean.push_back('-');
    clean += std::to_string(exponent_value);
  }
  const long long power = leading_power + (exponent_negative ? -exponent_value : exponent_value);
  const double value = parse_clean(clean, std::chars_format::general, leading_found && power > 0);
  check_type_character(text, pos, value, !point && !exponent);
  return value;
}

}  // namespace

double text_to_number(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) ++pos;
  if (pos < text.size() && text[pos] == '&') return read_based(text, pos + 1);
  return read_decimal(text, pos);
}

float to_single_field(double value) {
  // Magnitudes from here on round to infinity in single precision:
  // the largest float plus half a unit in its last place.
  constexpr double kFirstOverflow = 0x1.ffffffp+127;  // 2^128 - 2^103
  if (std::fabs(value) >= kFirstOverflow) {
    raise_error(error::kOverflow, "to_single_field", "the number is too large (at most 3.4E+38)");
  }
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (value > kLargest) return std::numeric_limits<float>::max();
  if (value < -kLargest) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}
