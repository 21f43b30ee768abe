// What the run keeps of each test and each total for its report: the whole
// seconds it showed, the same span on the monotonic clock, the lines or
// records it moved and the transfers it made. A test notes itself when its
// result is shown, so the measures hold the tests that finished, in run
// order. Nothing here runs inside a timed loop.
#pragma once

#include <array>
#include <cstdint>

#include "files/counted_transfers.h"
#include "workload/latency_histogram.h"
#include "workload/pass_timeline.h"

enum class PassKind : unsigned char {
  kSequentialWrite,
  kSequentialRead,
  kRandomFileCreation,
  kSteppingBy1,
  kSteppingBy10,
  kWriteBy10,
  kCrescendoRead,
  kButterflyRead,
  kRandomReadWrite,
};
// One row per kind in the table of passes (workload/pass_table.h), which
// checks this count against the kinds.
inline constexpr int kPassKindCount = 9;

struct PassMeasure {
  PassKind kind = PassKind::kSequentialWrite;
  std::int32_t seconds_shown = 0;
  std::int64_t nanoseconds = 0;  // monotonic, beside the shown span
  std::int64_t records = 0;      // lines or records; a read and a write count twice
  TransferCounts transfers;      // reads, writes and positionings of the test
  // Its operations' times, with --latency: a histogram of the same run's
  // context (workload/run_context.h).
  const LatencyHistogram* latency = nullptr;
  // Its operations over time, with --timeline: a timeline of the same run's
  // context.
  const PassTimeline* timeline = nullptr;
};

struct TotalMeasure {
  bool ran = false;
  std::int32_t seconds_shown = 0;
  std::int64_t nanoseconds = 0;
};

struct RunMeasures {
  std::array<PassMeasure, kPassKindCount> tests{};
  int test_count = 0;
  TotalMeasure sequential;
  TotalMeasure random;
  TotalMeasure overall;
};

// Appends a finished test to `measures`: its shown seconds, its monotonic
// span from `start_ns` to `end_ns`, its records, the transfers it made and
// its histogram (null without --latency) and timeline (null without
// --timeline).
void note_pass(RunMeasures& measures, PassKind kind, std::int32_t seconds_shown,
               std::int64_t start_ns, std::int64_t end_ns, std::int64_t records,
               const TransferCounts& transfers, const LatencyHistogram* latency,
               const PassTimeline* timeline);

// Sets a total that was shown.
void note_total(TotalMeasure& total, std::int32_t seconds_shown, std::int64_t start_ns,
                std::int64_t end_ns);

// How often a counting loop from `first` while not above `limit`, in steps of
// `step` (whole), runs its body.
std::int64_t loop_passes(double first, double limit, double step);

// The last whole counter at or below `limit` (0 below 1, or for NaN), so
// that a loop from 1 while the counter is at most `limit` compares whole
// numbers and converts nothing: it takes the same counters. A limit from
// 2^62 up gives the largest counter, which no run reaches.
std::int64_t last_counter(double limit);
