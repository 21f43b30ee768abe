#include "workload/run_context.h"

RunContext make_run_context(bool latency, bool timeline) {
  RunContext context;
  if (latency) context.histograms = std::make_unique<PassHistograms>();
  if (timeline) context.timelines = std::make_unique<PassTimelines>();
  return context;
}
