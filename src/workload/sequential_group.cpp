#include "workload/sequential_group.h"

#include <cstdint>

#include "console/console.h"
#include "workload/bench_file.h"
#include "workload/pass_measures.h"
#include "workload/pass_table.h"
#include "workload/timed_pass.h"

// Counters are whole numbers rather than single-precision values, so that a
// loop to a count beyond 2^24 still steps by 1 and ends; below that they take
// the same values. Each counter is shown as the single-precision value it
// stands for.

// Each pass is a template over the per-operation timing (see TimedPass); the table of
// passes holds each instance.

template <PassTiming kTiming>
void run_sequential_write(const RunSettings& settings, RunContext& run) {
  constexpr PassRow kPass = pass_row(PassKind::kSequentialWrite);
  TimedPass<kTiming> test(kPass.kind, run);
  // Started by the run frame before the file was opened for output (and the
  // watch's before_pass run there).
  test.start_from(run.readings.first_pass_start, run.readings.first_pass_start_ns);
  const double limit = settings.record_count;
  const std::int64_t last = last_counter(limit);
  for (std::int64_t line = 1; line <= last; ++line) {
    print_progress(kPass.row, 5, "Writing sample:  ", line);
    write_test_line(settings);
    test.lap();
  }
  const std::int32_t elapsed = test.stop();
  print_text_at(kPass.row, 5, blank_run(70));
  print_text_at(kPass.row, 5, kPass.label);
  print_long_at(kPass.row, 30, elapsed, false);
  print_text(" seconds", true);
  // The size query writes out the last line, still in the line buffer:
  // after the span, so that write is not among the test's transfers.
  const auto size = static_cast<float>(test_file_size());
  close_test_file();
  print_text_at(kPass.row, 50, "Size:  ");
  print_single_at(kPass.row, 60, size);
  print_text_at(kPass.row, 70, "bytes");
  test.note(loop_passes(1, limit, 1));
}

template <PassTiming kTiming>
void run_sequential_read(const RunSettings& settings, RunContext& run) {
  constexpr PassRow kPass = pass_row(PassKind::kSequentialRead);
  constexpr int kProgressRow = kPass.row + 1;
  TimedPass<kTiming> test(kPass.kind, run);
  print_text_at(kPass.row, 5, "Reading sequentially . . .");
  // Started before the open: the read's time includes opening the file.
  test.start();
  open_test_file_for_input(settings);
  std::string& buffer = read_buffer();
  std::int64_t count = 0;
  while (!test_file_at_end()) {
    count += 1;
    read_test_line(buffer);
    test.lap();
    print_progress(kProgressRow, 5, "Record:  ", count);
  }
  const std::int32_t elapsed = test.stop();
  print_text_at(kPass.row, 5, blank_run(30));
  print_text_at(kPass.row, 5, kPass.label);
  print_long_at(kPass.row, 30, elapsed);
  close_test_file();
  print_text_at(kProgressRow, 1, blank_run(79));
  test.note(count);
}

template void run_sequential_write<PassTiming::kNone>(const RunSettings&, RunContext&);
template void run_sequential_write<PassTiming::kHistogram>(const RunSettings&, RunContext&);
template void run_sequential_write<PassTiming::kTimeline>(const RunSettings&, RunContext&);
template void run_sequential_write<PassTiming::kBoth>(const RunSettings&, RunContext&);
template void run_sequential_write<PassTiming::kHistogramByTicks>(const RunSettings&, RunContext&);
template void run_sequential_write<PassTiming::kTimelineByTicks>(const RunSettings&, RunContext&);
template void run_sequential_write<PassTiming::kBothByTicks>(const RunSettings&, RunContext&);
template void run_sequential_read<PassTiming::kNone>(const RunSettings&, RunContext&);
template void run_sequential_read<PassTiming::kHistogram>(const RunSettings&, RunContext&);
template void run_sequential_read<PassTiming::kTimeline>(const RunSettings&, RunContext&);
template void run_sequential_read<PassTiming::kBoth>(const RunSettings&, RunContext&);
template void run_sequential_read<PassTiming::kHistogramByTicks>(const RunSettings&, RunContext&);
template void run_sequential_read<PassTiming::kTimelineByTicks>(const RunSettings&, RunContext&);
template void run_sequential_read<PassTiming::kBothByTicks>(const RunSettings&, RunContext&);
