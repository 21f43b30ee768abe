#include "workload/run_context.h"

#include "clock/tick_clock.h"

RunContext make_run_context(bool latency, bool timeline) {
  RunContext context;
  if (latency) context.histograms = std::make_unique<PassHistograms>();
  if (timeline) context.timelines = std::make_unique<PassTimelines>();
  // The laps' clock, chosen before the first pass is.
  if (latency || timeline) prepare_tick_clock();
  return context;
}
