#include "workload/random_read_write.h"

#include <cstdint>
#include <limits>

#include "base/error_number.h"
#include "clock/clock.h"
#include "clock/random_generator.h"
#include "console/console.h"
#include "console/placed_line.h"
#include "workload/bench_file.h"
#include "workload/pass_measures.h"
#include "workload/pass_table.h"
#include "workload/timed_pass.h"

std::int64_t random_record_number(std::int64_t counter, float fraction) {
  // The fraction is a 24-bit state over 2^24.
  return random_record_at(counter, static_cast<std::uint32_t>(fraction * 16777216.0f));
}

// The pass is a template over the per-operation timing (see TimedPass); the table of
// passes holds each instance.
template <PassTiming kTiming>
void run_random_read_write(const RunSettings& settings, RunContext& run) {
  constexpr PassRow kPass = pass_row(PassKind::kRandomReadWrite);
  constexpr int kProgressRow = kPass.row + 1;
  RandomGenerator& generator = run.generator;
  TimedPass<kTiming> test(kPass.kind, run);
  // Started before the open and stopped after the close: its time includes
  // both.
  test.start();
  open_test_file_for_random(settings);
  print_text_at(kPass.row, 5, "Processing Random Read/Write . . .");
  RecordReader reads = test_record_reader();
  RecordWriter writes = test_record_writer(settings);
  std::int32_t count = 0;
  PlacedLine read_line;
  PlacedLine write_line;
  PlacedLine count_line;
  set_placed_line(read_line, kProgressRow, 5, "Read:  ");
  set_placed_line(write_line, kProgressRow, 25, "Write: ");
  set_placed_line(count_line, kProgressRow, 45, "Count: ");
  // The counter is a whole number (see sequential_group.cpp).
  const std::int64_t last = last_counter(settings.record_count);
  for (std::int64_t counter = 1; counter <= last; ++counter) {
    // Re-seeded from the clock before every pair of draws, on purpose: the
    // record numbers follow the time of day. Within one clock reading the
    // state's low 8 bits, which the seed keeps, still tell the draws apart
    // (random_generator.h).
    seed_from_value(generator, clock_seconds());
    const std::int64_t read_record = random_record_at(counter, next_state(generator, 1));
    if (count == std::numeric_limits<std::int32_t>::max()) {
      raise_error(error::kOverflow, "random read/write count");
    }
    count += 1;
    // Once for the record's three prints: nothing between them, the read
    // and the laps included, settles the screen or fills the stream's
    // buffer.
    const bool ready = placed_lines_ready(3);
    print_placed_record(read_line, read_record, ready);
    read_test_record(reads, read_record);
    test.lap();
    const std::int64_t write_record = random_record_at(counter, next_state(generator, 2));
    print_placed_record(write_line, write_record, ready);
    print_placed_step(count_line, ready);
    write_test_record(writes, write_record);
    test.lap();
  }
  close_test_file();
  const std::int32_t elapsed = test.stop();
  print_text_at(kPass.row, 1, blank_run(70));
  print_text_at(kProgressRow, 1, blank_run(70));
  print_text_at(kPass.row, 5, kPass.label);
  print_long_at(kPass.row, 30, elapsed);
  test.note(std::int64_t{2} * count);
}

template void run_random_read_write<PassTiming::kNone>(const RunSettings&, RunContext&);
template void run_random_read_write<PassTiming::kHistogram>(const RunSettings&, RunContext&);
template void run_random_read_write<PassTiming::kTimeline>(const RunSettings&, RunContext&);
template void run_random_read_write<PassTiming::kBoth>(const RunSettings&, RunContext&);
template void run_random_read_write<PassTiming::kHistogramByTicks>(const RunSettings&, RunContext&);
template void run_random_read_write<PassTiming::kTimelineByTicks>(const RunSettings&, RunContext&);
template void run_random_read_write<PassTiming::kBothByTicks>(const RunSettings&, RunContext&);
