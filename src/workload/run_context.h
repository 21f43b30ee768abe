// What one run owns: its start readings, its measures, the histograms of
// its operations' times and its random generator. Each run gets a new
// context (begin_run_context), so that nothing is carried over from an
// earlier run of --runs and nothing points into one: a measure's histogram
// is one of its own context.
#pragma once

#include <array>
#include <memory>

#include "clock/random_generator.h"
#include "workload/latency_histogram.h"
#include "workload/pass_measures.h"
#include "workload/run_settings.h"

using PassHistograms = std::array<LatencyHistogram, kPassKindCount>;

struct RunContext {
  RunReadings readings;
  RunMeasures measures;
  // At its first state, as at the program's start: its seeding from the
  // clock keeps the state's low bits, so a repeated run draws the records
  // a lone run would.
  RandomGenerator generator;
  std::unique_ptr<PassHistograms> histograms;  // with --latency, else null

  // The histogram of `kind`'s operations; null without --latency.
  LatencyHistogram* histogram(PassKind kind) {
    return histograms ? &(*histograms)[static_cast<std::size_t>(kind)] : nullptr;
  }
};

// The context of the run being made (an empty one before the first).
RunContext& run_context();

// Replaces the context with a new one for the next run, with empty
// histograms when `latency` (--latency).
void begin_run_context(bool latency);
