// What one run owns: its start readings, its measures, the histograms and
// timelines of its operations' times and its random generator. Start-up
// makes one for each run (make_run_context) and hands it down to the run
// frame, the passes and the run's finish; no global holds it, so nothing is
// carried over from an earlier run of --runs and nothing points into one:
// a measure's histogram and timeline are those of its own context.
#pragma once

#include <array>
#include <memory>

#include "clock/random_generator.h"
#include "workload/latency_histogram.h"
#include "workload/pass_measures.h"
#include "workload/pass_timeline.h"
#include "workload/run_settings.h"

using PassHistograms = std::array<LatencyHistogram, kPassKindCount>;
using PassTimelines = std::array<PassTimeline, kPassKindCount>;

struct RunContext {
  RunReadings readings;
  RunMeasures measures;
  // At its first state, as at the program's start: its seeding from the
  // clock keeps the state's low bits, so a repeated run draws the records
  // a lone run would.
  RandomGenerator generator;
  std::unique_ptr<PassHistograms> histograms;  // with --latency, else null
  std::unique_ptr<PassTimelines> timelines;    // with --timeline, else null

  // The histogram of `kind`'s operations; null without --latency.
  LatencyHistogram* histogram(PassKind kind) {
    return histograms ? &(*histograms)[static_cast<std::size_t>(kind)] : nullptr;
  }
  // The timeline of `kind`'s operations; null without --timeline.
  PassTimeline* timeline(PassKind kind) {
    return timelines ? &(*timelines)[static_cast<std::size_t>(kind)] : nullptr;
  }
};

// A new context for one run, with empty histograms when `latency`
// (--latency) and empty timelines when `timeline` (--timeline); with
// either, the clock of the laps is chosen (prepare_tick_clock).
RunContext make_run_context(bool latency, bool timeline);
