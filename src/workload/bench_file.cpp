#include "workload/bench_file.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/error_number.h"

namespace {

// `value` rounded to the nearest whole number, halves to even, as a T.
template <typename T>
T rounded(double value, const char* where) {
  constexpr auto kLowest = static_cast<double>(std::numeric_limits<T>::min());
  constexpr auto kHighest = static_cast<double>(std::numeric_limits<T>::max());
  if (value >= kLowest && value <= kHighest) {
    // A whole value, as every counter of a whole count is, stays as it is
    // without the call into the maths library.
    const auto truncated = static_cast<T>(value);
    if (static_cast<double>(truncated) == value) return truncated;
  }
  // std::nearbyint rounds in the current mode, which the program leaves at
  // its default, to nearest with halves to even.
  const double whole = std::nearbyint(value);
  if (!(whole >= kLowest && whole <= kHighest)) {
    raise_error(error::kOverflow, where);
  }
  return static_cast<T>(whole);
}

// The test file always gives its length. A record length of -1 (as /F:-3
// makes it) is such a length and is refused with 5 where 0 and -2 are,
// not taken as the file services' "not given" and its lengths of their own.
int given_length(const RunSettings& settings) {
  const int length = test_record_length(settings);
  return length == kLengthNotGiven ? 0 : length;
}

void open_test_file(const RunSettings& settings, int mode) {
  open_file(settings.test_file_name, kTestFileChannel, given_length(settings), mode);
}

}  // namespace

std::int16_t test_record_length(const RunSettings& settings) {
  return rounded<std::int16_t>(settings.record_length, "test_record_length");
}

std::int32_t rounded_record_number(double counter) {
  return rounded<std::int32_t>(counter, "test_record_number");
}

void refuse_record_number() { raise_error(error::kOverflow, "test_record_number"); }

std::string& read_buffer() {
  static std::string buffer;
  return buffer;
}

void remove_leftover_test_file(const RunSettings& settings) {
  remove_leftover_file(settings.test_file_name);
}

void open_test_file_for_output(const RunSettings& settings) {
  open_test_file(settings, kModeOutput);
}

void open_test_file_for_input(const RunSettings& settings) {
  open_test_file(settings, kModeInput);
}

void open_test_file_for_random(const RunSettings& settings) {
  open_test_file(settings, kModeRandom);
}

std::int64_t test_file_size() { return file_length(kTestFileChannel); }

void position_test_file_at_first_record() {
  seek_record(kTestFileChannel, 1);
}

void close_test_file() { close_all_files(); }

void delete_test_file(const RunSettings& settings) {
  delete_file(settings.test_file_name);
}
