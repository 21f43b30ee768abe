// The text of single-precision values over every bit pattern, NaN and the
// infinities included, checked against the number format's rules applied
// to the exact decimal digits that the C library prints; and the text of
// 32-bit integers against the C library's.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/number_text.h"

namespace {

// The text that the format's rules give for `value`.
std::string expected_single(float value) {
  if (std::isnan(value)) return " NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : " INF";
  if (value == 0) return " 0";
  const std::string sign = std::signbit(value) ? "-" : " ";

  // Every float's exact expansion has fewer than 120 significant digits, so
  // this prints it exactly: "d.ddd...e+XX".
  char printed[160];
  std::snprintf(printed, sizeof printed, "%.120e", std::fabs(static_cast<double>(value)));
  std::string digits(1, printed[0]);
  const char* e = std::strchr(printed, 'e');
  digits.append(printed + 2, static_cast<std::size_t>(e - (printed + 2)));
  int exponent = std::atoi(e + 1);  // power of ten of the first digit

  // Rounds `digits` to `count` digits, halves up; a carry past the first
  // digit gives "1" one power higher.
  auto round_to = [&](std::size_t count) {
    if (digits.size() <= count) return;
    const bool up = digits[count] >= '5';
    digits.resize(count);
    if (!up) return;
    std::size_t i = count;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits = "1";
      ++exponent;
    } else {
      ++digits[i - 1];
    }
  };
  round_to(16);
  round_to(7);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int n = static_cast<int>(digits.size());
  const int e_low = exponent - (n - 1);  // value = D x 10^e_low
  std::string text;
  if (e_low >= -7 && e_low <= 7 && n + e_low <= 7) {
    const int whole = n + e_low;
    if (whole >= 1) {
      text = digits.substr(0, static_cast<std::size_t>(std::min(whole, n)));
      if (whole > n) text.append(static_cast<std::size_t>(whole - n), '0');
      if (whole < n) text += "." + digits.substr(static_cast<std::size_t>(whole));
    } else {
      text = "." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
    }
  } else {
    text = digits.substr(0, 1);
    if (n > 1) text += "." + digits.substr(1);
    char power[8];
    std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text += power;
  }
  return sign + text;
}

void check_single(float value) {
  char out[kNumberTextMax + 8];
  std::memset(out, '#', sizeof out);
  const std::size_t length = format_single(value, out);
  if (length > kNumberTextMax || out[length] != '#') std::abort();
  const std::string text(out, length);
  if (text != expected_single(value)) {
    std::fprintf(stderr, "bits %08x: gives \"%s\", expected \"%s\"\n",
                 std::bit_cast<std::uint32_t>(value), text.c_str(), expected_single(value).c_str());
    std::abort();
  }
  if (single_text(value) != text) std::abort();
}

void check_long(std::int32_t value) {
  char expected[16];
  std::snprintf(expected, sizeof expected, value < 0 ? "%d" : " %d", value);
  char out[kNumberTextMax + 8];
  std::memset(out, '#', sizeof out);
  const std::size_t length = format_long(value, out);
  if (length > kNumberTextMax || out[length] != '#') std::abort();
  if (std::string(out, length) != expected || long_text(value) != expected) std::abort();
}

}  // namespace

// Each 4 bytes of the input are one bit pattern, taken both as a float and
// as a 32-bit integer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + 4 <= size; at += 4) {
    std::uint32_t bits;
    std::memcpy(&bits, data + at, 4);
    check_single(std::bit_cast<float>(bits));
    check_long(std::bit_cast<std::int32_t>(bits));
  }
  return 0;
}
