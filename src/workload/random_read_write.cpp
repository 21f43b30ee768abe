#include "workload/random_read_write.h"

#include <cstdint>
#include <limits>

#include "base/error_number.h"
#include "clock/clock.h"
#include "clock/monotonic_clock.h"
#include "console/console.h"
#include "workload/bench_file.h"
#include "workload/pass_measures.h"
#include "workload/timed_pass.h"

std::int64_t random_record_number(std::int64_t counter, float fraction) {
  // The fraction is a 24-bit state over 2^24, so the product is exact in
  // 64-bit integers for any counter the 32-bit count lets through.
  const auto state = static_cast<std::int64_t>(fraction * 16777216.0f);
  const std::int64_t product = (counter * state) >> 24;
  return product < 1 ? 1 : product;
}

namespace {

template <bool kLatency>
void run_random_read_write(const RunSettings& settings, const RunReadings& readings,
                           RandomGenerator& generator) {
  TimedPass<kLatency> test(PassKind::kRandomReadWrite);
  // Started before the open and stopped after the close: its time includes
  // both.
  test.start();
  open_test_file_for_random(settings);
  print_text_at(12, 5, "Processing Random Read/Write . . .");
  std::string& buffer = read_buffer();
  std::int32_t count = 0;
  // The counter is a whole number (see sequential_group.cpp).
  const double limit = settings.record_count;
  for (std::int64_t counter = 1; counter <= limit; ++counter) {
    seed_from_value(generator, clock_seconds());
    const std::int64_t read_record = random_record_number(counter, next_fraction(generator, 1));
    if (count == std::numeric_limits<std::int32_t>::max()) {
      raise_error(error::kOverflow, "random read/write count");
    }
    count += 1;
    print_progress(13, 5, "Read:  ", read_record);
    read_test_record(read_record, buffer);
    test.lap();
    const std::int64_t write_record = random_record_number(counter, next_fraction(generator, 2));
    print_progress(13, 25, "Write: ", write_record);
    print_progress_long(13, 45, "Count: ", count);
    write_test_record(settings, write_record);
    test.lap();
  }
  close_test_file();
  const std::int32_t elapsed = test.stop();
  print_text_at(12, 1, blank_run(70));
  print_text_at(13, 1, blank_run(70));
  print_text_at(12, 5, "Random Read/Write: ");
  print_long_at(12, 30, elapsed);
  test.note(std::int64_t{2} * count);
  const std::int64_t total_end_ns = monotonic_nanoseconds();
  const std::int32_t total = seconds_since(readings.random_group_start);
  print_text_at(11, 50, "Random");
  print_text_at(12, 50, "Total:");
  print_long_at(12, 60, total);
  print_text_at(12, 70, "seconds");
  note_total(run_measures().random, total, readings.random_group_start_ns, total_end_ns);
}

}  // namespace

// The pass is a template over the per-operation reading (see TimedPass); this picks the
// instance.
void run_random_read_write_test(const RunSettings& settings, const RunReadings& readings,
                                RandomGenerator& generator) {
  settings.operations_timed() ? run_random_read_write<true>(settings, readings, generator)
                   : run_random_read_write<false>(settings, readings, generator);
}
