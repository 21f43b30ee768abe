#include "workload/random_file_passes.h"

#include <cstdint>
#include <string_view>

#include "clock/clock.h"
#include "clock/monotonic_clock.h"
#include "console/console.h"
#include "workload/bench_file.h"
#include "workload/pass_measures.h"
#include "workload/timed_pass.h"

namespace {

// Wipes `row` and shows `label` with the pass's time at column 30.
void show_pass_time(int row, std::string_view label, std::int32_t elapsed) {
  print_text_at(row, 1, blank_run(79));
  print_text_at(row, 5, label);
  print_long_at(row, 30, elapsed);
}

// Counters are whole numbers (see sequential_group.cpp): the same values as
// single-precision counters up to 2^24, and every loop ends.

template <bool kLatency>
void run_step_by_1_read(const RunSettings& settings) {
  TimedPass<kLatency> test(PassKind::kSteppingBy1);
  // Started before its label, unlike the other passes: the label is timed.
  test.start();
  print_text_at(7, 5, "Processing a step-by-1 read");
  position_test_file_at_first_record();
  std::string& buffer = read_buffer();
  const double limit = settings.record_count;
  for (std::int64_t record = 1; record <= limit; ++record) {
    read_test_record(record, buffer);
    test.lap();
  }
  show_pass_time(7, "Stepping-by-1 :", test.stop());
  test.note(loop_passes(1, limit, 1));
}

template <bool kLatency>
void run_step_by_10_read(const RunSettings& settings) {
  TimedPass<kLatency> test(PassKind::kSteppingBy10);
  print_text_at(8, 5, "Processing a step-by-10 read");
  test.start();
  position_test_file_at_first_record();
  std::string& buffer = read_buffer();
  const double limit = settings.record_count;
  for (std::int64_t record = 1; record <= limit; record += 10) {
    read_test_record(record, buffer);
    test.lap();
  }
  show_pass_time(8, "Stepping-by-10 :", test.stop());
  test.note(loop_passes(1, limit, 10));
}

template <bool kLatency>
void run_step_by_10_write(const RunSettings& settings) {
  TimedPass<kLatency> test(PassKind::kWriteBy10);
  print_text_at(9, 5, "Processing a step-by-10 write");
  test.start();
  position_test_file_at_first_record();
  const double limit = settings.record_count;
  for (std::int64_t record = 1; record <= limit; record += 10) {
    write_test_record(settings, record);
    test.lap();
  }
  show_pass_time(9, "Write-by-10 :", test.stop());
  test.note(loop_passes(1, limit, 10));
}

template <bool kLatency>
void run_creation(const RunSettings& settings, RunReadings& readings) {
  TimedPass<kLatency> test(PassKind::kRandomFileCreation);
  // Started before the close and the open: the creation's time includes
  // closing what is open and creating the file.
  test.start();
  readings.random_group_start = start_reading();
  readings.random_group_start_ns = monotonic_nanoseconds();
  close_test_file();
  open_test_file_for_random(settings);
  const double limit = settings.record_count;
  for (std::int64_t record = 1; record <= limit; ++record) {
    print_progress(6, 5, "Writing Record: ", record);
    write_test_record(settings, record);
    test.lap();
  }
  const std::int32_t elapsed = test.stop();
  print_text_at(6, 1, blank_run(79));
  print_text_at(6, 5, "Random file Creation :  ");
  print_long_at(6, 30, elapsed);
  const auto size = static_cast<float>(test_file_size());
  print_text_at(6, 50, "Size: ");
  print_single_at(6, 60, size);
  print_text_at(6, 70, "bytes");
  close_test_file();
  test.note(loop_passes(1, limit, 1));
}

template <bool kLatency>
void run_stepping(const RunSettings& settings) {
  open_test_file_for_random(settings);
  run_step_by_1_read<kLatency>(settings);
  run_step_by_10_read<kLatency>(settings);
  run_step_by_10_write<kLatency>(settings);
  close_test_file();
}

}  // namespace

// Each pass is a template over the per-operation reading (see TimedPass); these pick the
// instance.

void run_random_file_creation(const RunSettings& settings, RunReadings& readings) {
  settings.operations_timed() ? run_creation<true>(settings, readings)
                   : run_creation<false>(settings, readings);
}

void run_stepping_tests(const RunSettings& settings) {
  settings.operations_timed() ? run_stepping<true>(settings) : run_stepping<false>(settings);
}
