#include "workload/sequential_group.h"

#include <cstdint>

#include "clock/clock.h"
#include "clock/monotonic_clock.h"
#include "console/console.h"
#include "workload/bench_file.h"
#include "workload/pass_measures.h"
#include "workload/timed_pass.h"

namespace {

// Counters are whole numbers rather than single-precision values, so that a
// loop to a count beyond 2^24 still steps by 1 and ends; below that they take
// the same values. Each counter is shown as the single-precision value it
// stands for.

// Each pass is a template over the per-operation reading (see TimedPass); the group picks
// the instance.

template <bool kLatency>
void run_sequential_write(const RunSettings& settings, const RunReadings& readings) {
  TimedPass<kLatency> test(PassKind::kSequentialWrite);
  // Started by run_tests before the file was opened for output (and the
  // watch's before_pass run there).
  test.start_from(readings.write_start, readings.write_start_ns);
  const double limit = settings.record_count;
  for (std::int64_t line = 1; line <= limit; ++line) {
    print_progress(3, 5, "Writing sample:  ", line);
    write_test_line(settings);
    test.lap();
  }
  const std::int32_t elapsed = test.stop();
  print_text_at(3, 5, blank_run(70));
  print_text_at(3, 5, "Sequential write :  ");
  print_long_at(3, 30, elapsed, false);
  print_text(" seconds", true);
  // The size query writes out the last line, still in the line buffer.
  const auto size = static_cast<float>(test_file_size());
  close_test_file();
  print_text_at(3, 50, "Size:  ");
  print_single_at(3, 60, size);
  print_text_at(3, 70, "bytes");
  test.note(loop_passes(1, limit, 1));
}

template <bool kLatency>
void run_sequential_read(const RunSettings& settings) {
  TimedPass<kLatency> test(PassKind::kSequentialRead);
  print_text_at(4, 5, "Reading sequentially . . .");
  // Started before the open: the read's time includes opening the file.
  test.start();
  open_test_file_for_input(settings);
  std::string& buffer = read_buffer();
  std::int64_t count = 0;
  while (!test_file_at_end()) {
    count += 1;
    read_test_line(buffer);
    test.lap();
    print_progress(5, 5, "Record:  ", count);
  }
  const std::int32_t elapsed = test.stop();
  print_text_at(4, 5, blank_run(30));
  print_text_at(4, 5, "Sequential read  :  ");
  print_long_at(4, 30, elapsed);
  close_test_file();
  print_text_at(5, 1, blank_run(79));
  test.note(count);
}

}  // namespace

void run_sequential_group(const RunSettings& settings, const RunReadings& readings) {
  if (settings.operations_timed()) {
    run_sequential_write<true>(settings, readings);
    run_sequential_read<true>(settings);
  } else {
    run_sequential_write<false>(settings, readings);
    run_sequential_read<false>(settings);
  }
  delete_test_file(settings);
  const std::int64_t end_ns = monotonic_nanoseconds();
  const std::int32_t total = seconds_since(readings.sequential_start);
  print_text_at(4, 50, "Total: ");
  print_long_at(4, 60, total);
  print_text_at(4, 70, "seconds");
  note_total(run_measures().sequential, total, readings.sequential_start_ns, end_ns);
}
