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
inline constexpr int kPassKindCount = 9;

struct PassMeasure {
  PassKind kind = PassKind::kSequentialWrite;
  std::int32_t seconds_shown = 0;
  std::int64_t nanoseconds = 0;  // monotonic, beside the shown span
  std::int64_t records = 0;      // lines or records; a read and a write count twice
  TransferCounts transfers;      // reads, writes and positionings of the test
  const LatencyHistogram* latency = nullptr;  // its operations' times, with --latency
  const PassTimeline* timeline = nullptr;     // its operations over time, with --timeline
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

// The run's one instance.
RunMeasures& run_measures();

// Appends a finished test: its shown seconds, its monotonic span from
// `start_ns` to `end_ns`, its records, and the counted transfers made since
// `before` was taken at its start.
void note_pass(PassKind kind, std::int32_t seconds_shown, std::int64_t start_ns,
               std::int64_t end_ns, std::int64_t records, const TransferCounts& before);

// Sets a total that was shown.
void note_total(TotalMeasure& total, std::int32_t seconds_shown, std::int64_t start_ns,
                std::int64_t end_ns);

// The histograms of the single operations' times (--latency), one per
// test: made, empty, by prepare_latency_histograms before the first run
// (std::bad_alloc when there is no memory for them) and emptied by it
// before each later one. Until then latency_histogram gives null.
void prepare_latency_histograms();
LatencyHistogram* latency_histogram(PassKind kind);

// How often a counting loop from `first` while not above `limit`, in steps of
// `step` (whole), runs its body.
std::int64_t loop_passes(double first, double limit, double step);
