#include "console/number_text.h"

#include <bit>
#include <cmath>
#include <cstdint>

using number_text_detail::write_digits;

namespace {

// The leading significant digits of an exact decimal expansion: `count`
// digit values (0 to 9) and the power of ten of the first one.
struct LeadingDigits {
  std::uint8_t digit[17];
  int count;
  int first_power;
};

// A non-negative integer in base 10^9, least significant limb first. Large
// enough for the exact expansion of any float: m * 5^149 has at most 113
// digits, m * 2^104 at most 39.
class Limbs {
 public:
  explicit Limbs(std::uint32_t value) {
    limb_[0] = value % kBase;
    limb_[1] = value / kBase;
    size_ = limb_[1] != 0 ? 2 : 1;
  }

  // this *= factor, for factor below 2^32.
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      std::uint64_t product = std::uint64_t{limb_[i]} * factor + carry;
      limb_[i] = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limb_[size_++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
  }

  // The first (up to) 17 digits; `first_power` counts from the units digit.
  LeadingDigits leading() const {
    LeadingDigits result{};
    char top[10];
    std::size_t top_count = write_digits(limb_[size_ - 1], top);
    result.first_power = static_cast<int>(top_count) - 1 + 9 * (size_ - 1);
    for (std::size_t i = 0; i < top_count; ++i) {
      result.digit[result.count++] = static_cast<std::uint8_t>(top[i] - '0');
    }
    for (int i = size_ - 2; i >= 0 && result.count < 17; --i) {
      std::uint32_t limb = limb_[i];
      std::uint32_t divisor = kBase / 10;
      for (int d = 0; d < 9 && result.count < 17; ++d) {
        result.digit[result.count++] = static_cast<std::uint8_t>(limb / divisor);
        limb %= divisor;
        divisor /= 10;
      }
    }
    return result;
  }

 private:
  static constexpr std::uint32_t kBase = 1000000000;
  std::uint32_t limb_[14];
  int size_;
};

// Adds one unit in the last of the first `count` digits. A carry out of the
// first digit leaves the single digit 1 one power higher.
void round_up(LeadingDigits& d, int count) {
  d.count = count;
  for (int i = count - 1; i >= 0; --i) {
    if (d.digit[i] != 9) {
      ++d.digit[i];
      return;
    }
    d.digit[i] = 0;
  }
  d.digit[0] = 1;
  d.count = 1;
  ++d.first_power;
}

// Cuts to `count` digits, rounding up when the first dropped digit is 5 or
// more.
void round_to(LeadingDigits& d, int count) {
  if (d.count <= count) return;
  if (d.digit[count] >= 5) {
    round_up(d, count);
  } else {
    d.count = count;
  }
}

// The exact expansion of a finite positive float, to 17 leading digits.
LeadingDigits expand(float magnitude) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude);
  std::uint32_t biased = bits >> 23;
  std::uint32_t mantissa = bits & 0x7FFFFF;
  int power_of_two;
  if (biased == 0) {
    power_of_two = -149;
  } else {
    mantissa |= 0x800000;
    power_of_two = static_cast<int>(biased) - 150;
  }
  int trailing = std::countr_zero(mantissa);
  mantissa >>= trailing;
  power_of_two += trailing;

  Limbs number(mantissa);
  int tens = 0;
  if (power_of_two >= 0) {
    for (int left = power_of_two; left > 0; left -= 30) {
      number.multiply(std::uint32_t{1} << (left < 30 ? left : 30));
    }
  } else {
    // m / 2^k = m * 5^k / 10^k.
    constexpr std::uint32_t kFivePow13 = 1220703125;
    int k = -power_of_two;
    tens = k;
    for (; k >= 13; k -= 13) number.multiply(kFivePow13);
    std::uint32_t rest = 1;
    for (; k > 0; --k) rest *= 5;
    if (rest != 1) number.multiply(rest);
  }
  LeadingDigits d = number.leading();
  d.first_power -= tens;
  return d;
}

// The exact expansion of a whole number below 2^24: its own digits.
LeadingDigits expand_whole(std::uint32_t value) {
  LeadingDigits d{};
  char text[10];
  std::size_t count = write_digits(value, text);
  for (std::size_t i = 0; i < count; ++i) {
    d.digit[i] = static_cast<std::uint8_t>(text[i] - '0');
  }
  d.count = static_cast<int>(count);
  d.first_power = d.count - 1;
  return d;
}

// Writes the plain or exponent form of D x 10^E (D given by `d`, already
// rounded to at most 7 digits and free of trailing zeros).
std::size_t write_form(const LeadingDigits& d, char* out) {
  const int n = d.count;
  const int e = d.first_power - (n - 1);
  std::size_t length = 0;
  if (e >= -7 && e <= 7 && n + e <= 7) {
    const int whole = n + e;
    if (whole >= 1) {
      for (int i = 0; i < whole; ++i) {
        out[length++] = i < n ? static_cast<char>('0' + d.digit[i]) : '0';
      }
      if (whole < n) {
        out[length++] = '.';
        for (int i = whole; i < n; ++i) out[length++] = static_cast<char>('0' + d.digit[i]);
      }
    } else {
      out[length++] = '.';
      for (int i = 0; i < -whole; ++i) out[length++] = '0';
      for (int i = 0; i < n; ++i) out[length++] = static_cast<char>('0' + d.digit[i]);
    }
    return length;
  }
  out[length++] = static_cast<char>('0' + d.digit[0]);
  if (n > 1) {
    out[length++] = '.';
    for (int i = 1; i < n; ++i) out[length++] = static_cast<char>('0' + d.digit[i]);
  }
  out[length++] = 'E';
  int x = d.first_power;
  out[length++] = x < 0 ? '-' : '+';
  unsigned magnitude = static_cast<unsigned>(x < 0 ? -x : x);
  if (magnitude >= 100) out[length++] = static_cast<char>('0' + magnitude / 100);
  out[length++] = static_cast<char>('0' + magnitude / 10 % 10);
  out[length++] = static_cast<char>('0' + magnitude % 10);
  return length;
}

// Rounds `d` to at most 7 digits, drops trailing zeros and writes its form.
std::size_t write_rounded(LeadingDigits d, char* out) {
  round_to(d, 7);
  while (d.count > 1 && d.digit[d.count - 1] == 0) --d.count;
  return write_form(d, out);
}

}  // namespace

std::size_t format_single_expanded(float value, char* out) {
  if (value == 0.0f) {
    out[0] = ' ';
    out[1] = '0';
    return 2;
  }
  const bool negative = std::signbit(value);
  out[0] = negative ? '-' : ' ';
  const float magnitude = negative ? -value : value;
  if (!(magnitude <= 3.4028235e38f)) {
    // Not a number the program can produce; shown in a recognisable way.
    const bool nan = magnitude != magnitude;
    if (nan) out[0] = ' ';
    const char* word = nan ? "NAN" : "INF";
    for (int i = 0; i < 3; ++i) out[1 + i] = word[i];
    return 4;
  }
  LeadingDigits d = expand(magnitude);
  round_to(d, 16);
  return 1 + write_rounded(d, out + 1);
}

std::size_t number_text_detail::format_other_single(float value, char* out) {
  // The other whole values below 2^24, from 10^7 on, are exact as integers
  // too: their digits are the integer's own, rounded to seven.
  const float magnitude = std::fabs(value);
  if (magnitude < 16777216.0f) {
    const auto whole = static_cast<std::uint32_t>(magnitude);
    if (static_cast<float>(whole) == magnitude) {
      out[0] = value < 0 ? '-' : ' ';
      return 1 + write_rounded(expand_whole(whole), out + 1);
    }
  }
  return format_single_expanded(value, out);
}

std::string long_text(std::int32_t value) {
  char text[kNumberTextMax];
  return std::string(text, format_long(value, text));
}

std::string single_text(float value) {
  char text[kNumberTextMax];
  return std::string(text, format_single(value, text));
}
