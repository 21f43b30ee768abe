// One timed test from its start to its note in the run's measures: the
// transfer counts over its span, its start and end readings on both clocks
// (the whole seconds it shows and the monotonic span beside them), and the
// note.
// Whatever a test measures besides belongs here, taken where the readings
// are, so that no pass has to change for it: the installed PassWatch runs
// just before the start readings and just after the end readings, outside
// the span, and each operation's time goes into the test's histogram
// (--latency) and its timeline (--timeline) as `kTiming` says.
//
// Most tests open the file, show their label, start, run their loop, stop,
// show their time, close the file and note themselves; a pass whose order
// differs says why where it does.
#pragma once

#include <cstdint>

#include "clock/clock.h"
#include "clock/monotonic_clock.h"
#include "clock/tick_clock.h"
#include "files/counted_transfers.h"
#include "workload/latency_histogram.h"
#include "workload/pass_measures.h"
#include "workload/pass_timeline.h"
#include "workload/pass_timing.h"
#include "workload/pass_watch.h"
#include "workload/run_context.h"

// Inline, and no member's address is passed on: the object then lives in
// registers, not in memory, and the timed loop it surrounds keeps its own
// registers (out of line, the loops of the ordered reads took 8 more
// instructions per pair of records).
//
// With a `kTiming` other than kNone, lap() reads a clock after each
// operation, one reading for the histogram and the timeline: the
// processor's counter, scaled to nanoseconds, where the timing says so
// (times_by_ticks), else the monotonic clock; with kNone it is nothing.
// Each pass is compiled for each timing, so that its loop without them is
// the loop it always was and the loop with one of them does not test for
// the other. The spans are the monotonic clock's in every timing.
template <PassTiming kTiming>
class TimedPass {
 public:
  // Takes the transfer counts: every transfer from here to stop() is the
  // test's. The test is noted in `run`'s measures, its laps in `run`'s
  // histogram and timeline, each where the run has one.
  TimedPass(PassKind kind, RunContext& run)
      : kind_(kind), before_(counted_transfers), measures_(&run.measures) {
    if constexpr (kHistogram) histogram_ = run.histogram(kind);
    if constexpr (kTimeline) timeline_ = run.timeline(kind);
  }

  // The watch's before_pass, then the start readings: start_reading, then
  // the monotonic clock (read between two counter readings when the laps
  // read the counter).
  void start() {
    watch_before_pass(kind_);
    start_ = start_reading();
    if constexpr (kByTicks) {
      const TickReading at = read_both_clocks();
      start_ns_ = at.nanoseconds;
      start_ticks(at);
    } else {
      start_ns_ = monotonic_nanoseconds();
    }
    last_ns_ = start_ns_;
    restart_timeline();
  }
  // Start readings taken before the test itself began, after the caller
  // ran watch_before_pass.
  void start_from(std::int32_t start, std::int64_t start_ns) {
    start_ = start;
    start_ns_ = start_ns;
    last_ns_ = start_ns;
    if constexpr (kByTicks) {
      // The counter's reading at `start_ns`, back from one taken now, so
      // that the first lap is timed from the same start as the span.
      TickReading now = read_both_clocks();
      const std::int64_t since = now.nanoseconds > start_ns ? now.nanoseconds - start_ns : 0;
      now.ticks -= nanoseconds_to_ticks(static_cast<std::uint64_t>(since), tick_multiplier_until(now));
      now.nanoseconds = start_ns;
      start_ticks(now);
    }
    restart_timeline();
  }

  // After each operation the test counts: its time since the last reading
  // (the start readings for the first) into the histogram, and with the
  // transfers' bytes into the timeline, each where the run has one. One
  // clock reading per operation.
  void lap() {
    if constexpr (kByTicks) {
      const std::uint64_t now = tick_count();
      // The kernel keeps time by the counter only while no processor's
      // goes back: the difference is not negative.
      const std::uint64_t took = ticks_to_nanoseconds(now - last_ticks_, multiplier_);
      if constexpr (kHistogram) histogram_->record_but_sum(took);
      if constexpr (kTimeline) {
        timeline_->record(ticks_to_nanoseconds(now - start_ticks_, multiplier_), took,
                          counted_transfers.bytes);
      }
      last_ticks_ = now;
    } else if constexpr (kHistogram || kTimeline) {
      const std::int64_t now = monotonic_nanoseconds();
      // The monotonic clock does not go back: the time is not negative.
      const auto took = static_cast<std::uint64_t>(now - last_ns_);
      if constexpr (kHistogram) histogram_->record_but_sum(took);
      if constexpr (kTimeline) timeline_->record(static_cast<std::uint64_t>(now - start_ns_), took,
                                                   counted_transfers.bytes);
      last_ns_ = now;
    }
  }

  // The end readings: the monotonic clock, then the whole seconds since the
  // start reading (seconds_since), which it returns for the screen; then
  // the transfer counts and the watch's after_pass. A transfer after the
  // span (the last line, written out by the size query after the
  // sequential write) is no test's.
  std::int32_t stop() {
    end_ns_ = monotonic_nanoseconds();
    // The laps' times add up to the span from the start readings to the
    // last lap: by the counter, the span's share up to the last lap's
    // ticks, so that the sum is the monotonic clock's, never above the span.
    if constexpr (kByTicks && kHistogram) {
      const std::uint64_t end_ticks = tick_count();
      histogram_->add_to_sum(share_of_span(static_cast<std::uint64_t>(end_ns_ - start_ns_),
                                           last_ticks_ - start_ticks_, end_ticks - start_ticks_));
    } else if constexpr (kHistogram) {
      histogram_->add_to_sum(static_cast<std::uint64_t>(last_ns_ - start_ns_));
    }
    if constexpr (kTimeline) timeline_->cover(end_ns_ - start_ns_);
    elapsed_ = seconds_since(start_);
    transfers_ = transfers_between(before_, counted_transfers);
    watch_after_pass(kind_);
    return elapsed_;
  }

  // Notes the test in the run's measures (note_pass) with `records` lines
  // or records and the transfers of its span.
  void note(std::int64_t records) const {
    // A copy: no member's address is passed on (see above).
    const TransferCounts transfers = transfers_;
    note_pass(*measures_, kind_, elapsed_, start_ns_, end_ns_, records, transfers, histogram_,
              timeline_);
  }

 private:
  static constexpr bool kHistogram = times_histogram(kTiming);
  static constexpr bool kTimeline = times_timeline(kTiming);
  static constexpr bool kByTicks = times_by_ticks(kTiming);

  PassKind kind_;
  TransferCounts before_;
  TransferCounts transfers_;
  RunMeasures* measures_;
  std::int32_t start_ = 0;
  std::int64_t start_ns_ = 0;
  std::int64_t end_ns_ = 0;
  std::int32_t elapsed_ = 0;
  std::int64_t last_ns_ = 0;
  LatencyHistogram* histogram_ = nullptr;
  PassTimeline* timeline_ = nullptr;
  // By the counter: its reading at the start and at the last lap, and the
  // nanoseconds per tick (tick_multiplier) measured up to the start.
  std::uint64_t start_ticks_ = 0;
  std::uint64_t last_ticks_ = 0;
  std::uint64_t multiplier_ = 0;

  // The counter's reading `at` the start, and the rate up to it.
  void start_ticks(const TickReading& at) {
    start_ticks_ = at.ticks;
    last_ticks_ = at.ticks;
    multiplier_ = tick_multiplier_until(at);
  }

  // Empties the timeline at the start readings, its bytes counted from the
  // transfers made so far.
  void restart_timeline() {
    if constexpr (kTimeline) timeline_->restart(counted_transfers.bytes);
  }
};
