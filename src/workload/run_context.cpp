#include "workload/run_context.h"

namespace {

std::unique_ptr<RunContext>& current() {
  static std::unique_ptr<RunContext> context = std::make_unique<RunContext>();
  return context;
}

}  // namespace

RunContext& run_context() { return *current(); }

void begin_run_context(bool latency) {
  auto context = std::make_unique<RunContext>();
  if (latency) context->histograms = std::make_unique<PassHistograms>();
  current() = std::move(context);
}
