#include "workload/ordered_reads.h"

#include <cmath>
#include <cstdint>

#include "console/console.h"
#include "workload/bench_file.h"
#include "workload/pass_measures.h"
#include "workload/pass_table.h"
#include "workload/timed_pass.h"

namespace {

// Indexes are doubles: the falling index starts at the record count, which
// need not be whole, and is rounded as a record number. They take the same
// values as single-precision indexes up to 2^24, and every loop ends.
double half_way_index(const RunSettings& settings) {
  return std::trunc(static_cast<double>(settings.record_count) / 2);
}

// True when the record count is a whole number of at most 2^31 - 1: then
// every index is whole and a record number as it is, and the loops count
// with whole numbers, which take the same values without a rounding per
// record.
bool whole_indexes(const RunSettings& settings) {
  const double count = settings.record_count;
  return count >= 0 && count <= 2147483647.0 && count == std::trunc(count);
}

// The crescendo's reads from index 1 up to `half_way` and from `falling` down.
template <PassTiming kTiming, typename Index>
void crescendo_reads(TimedPass<kTiming>& test, Index falling, Index half_way) {
  RecordReader records = test_record_reader();
  for (Index rising = 1; rising <= half_way; rising += 1) {
    read_test_record(records, rising);
    test.lap();
    read_test_record(records, falling);
    test.lap();
    falling -= 1;
  }
}

// The butterfly's reads from index `half_way` up to `limit` and from below
// it down to 1.
template <PassTiming kTiming, typename Index>
void butterfly_reads(TimedPass<kTiming>& test, Index half_way, Index limit) {
  RecordReader records = test_record_reader();
  Index lower = half_way;
  for (Index upper = half_way; upper <= limit; upper += 1) {
    lower -= 1;
    if (lower < 1) break;
    read_test_record(records, upper);
    test.lap();
    read_test_record(records, lower);
    test.lap();
  }
}

}  // namespace

// Each pass is a template over the per-operation timing (see TimedPass); the table of
// passes holds each instance.

template <PassTiming kTiming>
void run_crescendo_read(const RunSettings& settings, RunContext& run) {
  constexpr PassRow kPass = pass_row(PassKind::kCrescendoRead);
  TimedPass<kTiming> test(kPass.kind, run);
  open_test_file_for_random(settings);
  print_text_at(kPass.row, 5, "Processing Crescendo Read Test");
  test.start();
  position_test_file_at_first_record();
  const double half_way = half_way_index(settings);
  if (whole_indexes(settings)) {
    crescendo_reads(test, static_cast<std::int64_t>(settings.record_count),
                    static_cast<std::int64_t>(half_way));
  } else {
    crescendo_reads(test, static_cast<double>(settings.record_count), half_way);
  }
  const std::int32_t elapsed = test.stop();
  print_text_at(kPass.row, 5, blank_run(70));
  print_text_at(kPass.row, 5, kPass.label);
  print_long_at(kPass.row, 30, elapsed);
  close_test_file();
  test.note(2 * loop_passes(1, half_way, 1));
}

template <PassTiming kTiming>
void run_butterfly_read(const RunSettings& settings, RunContext& run) {
  constexpr PassRow kPass = pass_row(PassKind::kButterflyRead);
  TimedPass<kTiming> test(kPass.kind, run);
  open_test_file_for_random(settings);
  print_text_at(kPass.row, 5, "Processing Butterfly Read Test");
  test.start();
  const double half_way = half_way_index(settings);
  const double limit = settings.record_count;
  if (whole_indexes(settings)) {
    butterfly_reads(test, static_cast<std::int64_t>(half_way), static_cast<std::int64_t>(limit));
  } else {
    butterfly_reads(test, half_way, limit);
  }
  const std::int32_t elapsed = test.stop();
  print_text_at(kPass.row, 5, blank_run(70));
  print_text_at(kPass.row, 5, kPass.label);
  print_long_at(kPass.row, 30, elapsed);
  close_test_file();
  // The lower index runs from h - 1 down to 1 before the upper one can pass
  // record_count: h - 1 pairs.
  test.note(2 * loop_passes(2, half_way, 1));
}

template void run_crescendo_read<PassTiming::kNone>(const RunSettings&, RunContext&);
template void run_crescendo_read<PassTiming::kHistogram>(const RunSettings&, RunContext&);
template void run_crescendo_read<PassTiming::kTimeline>(const RunSettings&, RunContext&);
template void run_crescendo_read<PassTiming::kBoth>(const RunSettings&, RunContext&);
template void run_crescendo_read<PassTiming::kHistogramByTicks>(const RunSettings&, RunContext&);
template void run_crescendo_read<PassTiming::kTimelineByTicks>(const RunSettings&, RunContext&);
template void run_crescendo_read<PassTiming::kBothByTicks>(const RunSettings&, RunContext&);
template void run_butterfly_read<PassTiming::kNone>(const RunSettings&, RunContext&);
template void run_butterfly_read<PassTiming::kHistogram>(const RunSettings&, RunContext&);
template void run_butterfly_read<PassTiming::kTimeline>(const RunSettings&, RunContext&);
template void run_butterfly_read<PassTiming::kBoth>(const RunSettings&, RunContext&);
template void run_butterfly_read<PassTiming::kHistogramByTicks>(const RunSettings&, RunContext&);
template void run_butterfly_read<PassTiming::kTimelineByTicks>(const RunSettings&, RunContext&);
template void run_butterfly_read<PassTiming::kBothByTicks>(const RunSettings&, RunContext&);
