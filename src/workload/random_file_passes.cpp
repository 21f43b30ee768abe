/*
 * Runs four passes over the record file, each with the same frame: start the test, work through
 * the records with one lap after each, stop, show the time, then note how many operations were
 * done. What differs is where the start falls against the opens, closes and labels, and that
 * decides what the shown time includes. The creation leaves the file closed, the step-by-1 read
 * opens it again, and the two step-by-10 passes rely on that open, so the stepping passes have to
 * run in this order.
 */
#include "workload/random_file_passes.h"

#include <cstdint>

#include "console/console.h"
#include "workload/bench_file.h"
#include "workload/pass_measures.h"
#include "workload/pass_table.h"
#include "workload/timed_pass.h"

namespace {

// Wipes the pass's row and shows its label with its time at column 30.
void show_pass_time(const PassRow& pass, std::int32_t elapsed) {
  // The wipe comes first because older text can be longer than the label: "Processing a step-by-10
  // read" fills columns 5 to 32 and would run under the time at column 30.
  print_text_at(pass.row, 1, blank_run(79));
  print_text_at(pass.row, 5, pass.label);
  print_long_at(pass.row, 30, elapsed);
}

}  // namespace

// Counters are whole numbers (see sequential_group.cpp): the same values as
// single-precision counters up to 2^24, and every loop ends. Each pass is a
// template over the per-operation timing (see TimedPass); the table of passes holds each
// instance.

template <PassTiming kTiming>
void run_random_file_creation(const RunSettings& settings, RunContext& run) {
  constexpr PassRow kPass = pass_row(PassKind::kRandomFileCreation);
  TimedPass<kTiming> test(kPass.kind, run);
  // Started by the run frame before the close and the open: the creation's
  // time includes closing what is open and creating the file.
  test.start_from(run.readings.first_pass_start, run.readings.first_pass_start_ns);
  close_test_file();
  open_test_file_for_random(settings);
  RecordWriter records = test_record_writer(settings);
  // Widening a float to double is exact, so the loop's limit and the count noted at the end come
  // from the same value.
  const double limit = settings.record_count;
  const std::int64_t last = last_counter(limit);
  for (std::int64_t record = 1; record <= last; ++record) {
    print_progress(kPass.row, 5, "Writing Record: ", record);
    write_test_record(records, record);
    // The progress line and the write both come before the lap, so the printing lies within the
    // timed loop too.
    test.lap();
  }
  // The argument is evaluated before the call, so the test has stopped before the row is wiped and
  // printed.
  show_pass_time(kPass, test.stop());
  // A float holds whole numbers exactly up to 2^24, so a larger size may be shown rounded:
  // 16777217 becomes 16777216.
  const auto size = static_cast<float>(test_file_size());
  print_text_at(kPass.row, 50, "Size: ");
  print_single_at(kPass.row, 60, size);
  print_text_at(kPass.row, 70, "bytes");
  // This close comes after the stop and adds nothing to the shown time, unlike the close at the
  // top of the pass.
  close_test_file();
  test.note(loop_passes(1, limit, 1));
}

template <PassTiming kTiming>
void run_step_by_1_read(const RunSettings& settings, RunContext& run) {
  constexpr PassRow kPass = pass_row(PassKind::kSteppingBy1);
  // The open comes before the start, so this pass's time leaves it out, where the creation's
  // includes its own.
  open_test_file_for_random(settings);
  TimedPass<kTiming> test(kPass.kind, run);
  // Started before its label, unlike the other passes: the label is timed.
  test.start();
  print_text_at(kPass.row, 5, "Processing a step-by-1 read");
  position_test_file_at_first_record();
  RecordReader records = test_record_reader();
  const double limit = settings.record_count;
  const std::int64_t last = last_counter(limit);
  // When last is below 1 the body is skipped, but the pass is still stopped, shown and noted.
  for (std::int64_t record = 1; record <= last; ++record) {
    read_test_record(records, record);
    test.lap();
  }
  show_pass_time(kPass, test.stop());
  test.note(loop_passes(1, limit, 1));
}

// Needs the file already open from the step-by-1 read, and leaves it open for the step-by-10
// write.
template <PassTiming kTiming>
void run_step_by_10_read(const RunSettings& settings, RunContext& run) {
  constexpr PassRow kPass = pass_row(PassKind::kSteppingBy10);
  TimedPass<kTiming> test(kPass.kind, run);
  print_text_at(kPass.row, 5, "Processing a step-by-10 read");
  test.start();
  // The earlier pass used the same open file and may have moved its position, so this one goes
  // back to the first record, within its own time.
  position_test_file_at_first_record();
  RecordReader records = test_record_reader();
  const double limit = settings.record_count;
  const std::int64_t last = last_counter(limit);
  // With last at 25 this reads records 1, 11 and 21, which makes three laps.
  for (std::int64_t record = 1; record <= last; record += 10) {
    read_test_record(records, record);
    test.lap();
  }
  show_pass_time(kPass, test.stop());
  // The step given here has to match the loop's, or the noted count would differ from the laps
  // taken.
  test.note(loop_passes(1, limit, 10));
}

template <PassTiming kTiming>
void run_step_by_10_write(const RunSettings& settings, RunContext& run) {
  constexpr PassRow kPass = pass_row(PassKind::kWriteBy10);
  TimedPass<kTiming> test(kPass.kind, run);
  print_text_at(kPass.row, 5, "Processing a step-by-10 write");
  test.start();
  position_test_file_at_first_record();
  RecordWriter records = test_record_writer(settings);
  const double limit = settings.record_count;
  const std::int64_t last = last_counter(limit);
  // Visits the same record numbers as the step-by-10 read, so for equal settings both passes do
  // the same number of operations.
  for (std::int64_t record = 1; record <= last; record += 10) {
    write_test_record(records, record);
    test.lap();
  }
  show_pass_time(kPass, test.stop());
  test.note(loop_passes(1, limit, 10));
  // Ends the open shared by the stepping passes, after the stop and so untimed; the random
  // read/write pass expects to find the file closed.
  close_test_file();
}

// The template bodies are in this source file, so other sources can link only to the instances
// listed here. A new PassTiming value needs a line for each of the four passes.
template void run_random_file_creation<PassTiming::kNone>(const RunSettings&, RunContext&);
template void run_random_file_creation<PassTiming::kHistogram>(const RunSettings&, RunContext&);
template void run_random_file_creation<PassTiming::kTimeline>(const RunSettings&, RunContext&);
template void run_random_file_creation<PassTiming::kBoth>(const RunSettings&, RunContext&);
template void run_random_file_creation<PassTiming::kHistogramByTicks>(const RunSettings&, RunContext&);
template void run_random_file_creation<PassTiming::kTimelineByTicks>(const RunSettings&, RunContext&);
template void run_random_file_creation<PassTiming::kBothByTicks>(const RunSettings&, RunContext&);
template void run_step_by_1_read<PassTiming::kNone>(const RunSettings&, RunContext&);
template void run_step_by_1_read<PassTiming::kHistogram>(const RunSettings&, RunContext&);
template void run_step_by_1_read<PassTiming::kTimeline>(const RunSettings&, RunContext&);
template void run_step_by_1_read<PassTiming::kBoth>(const RunSettings&, RunContext&);
template void run_step_by_1_read<PassTiming::kHistogramByTicks>(const RunSettings&, RunContext&);
template void run_step_by_1_read<PassTiming::kTimelineByTicks>(const RunSettings&, RunContext&);
template void run_step_by_1_read<PassTiming::kBothByTicks>(const RunSettings&, RunContext&);
template void run_step_by_10_read<PassTiming::kNone>(const RunSettings&, RunContext&);
template void run_step_by_10_read<PassTiming::kHistogram>(const RunSettings&, RunContext&);
template void run_step_by_10_read<PassTiming::kTimeline>(const RunSettings&, RunContext&);
template void run_step_by_10_read<PassTiming::kBoth>(const RunSettings&, RunContext&);
template void run_step_by_10_read<PassTiming::kHistogramByTicks>(const RunSettings&, RunContext&);
template void run_step_by_10_read<PassTiming::kTimelineByTicks>(const RunSettings&, RunContext&);
template void run_step_by_10_read<PassTiming::kBothByTicks>(const RunSettings&, RunContext&);
template void run_step_by_10_write<PassTiming::kNone>(const RunSettings&, RunContext&);
template void run_step_by_10_write<PassTiming::kHistogram>(const RunSettings&, RunContext&);
template void run_step_by_10_write<PassTiming::kTimeline>(const RunSettings&, RunContext&);
template void run_step_by_10_write<PassTiming::kBoth>(const RunSettings&, RunContext&);
template void run_step_by_10_write<PassTiming::kHistogramByTicks>(const RunSettings&, RunContext&);
template void run_step_by_10_write<PassTiming::kTimelineByTicks>(const RunSettings&, RunContext&);
template void run_step_by_10_write<PassTiming::kBothByTicks>(const RunSettings&, RunContext&);
