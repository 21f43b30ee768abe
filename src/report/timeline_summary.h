// A test's timeline (--timeline) as the report holds it: the slice width
// and per slice its start from the test's start, its operations, bytes,
// and the mean and greatest time of its operations in microseconds (none
// for a slice without an operation). Its writers are in
// report/timeline_report.h.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "workload/pass_timeline.h"

struct TimelineReportSlice {
  std::int64_t start_microseconds = 0;
  std::uint64_t operations = 0;
  std::uint64_t bytes = 0;
  std::optional<double> mean_microseconds;  // none without an operation
  std::optional<double> max_microseconds;
};

struct ReportTimeline {
  std::int64_t slice_microseconds = 1;
  std::vector<TimelineReportSlice> slices;  // from the test's start to its end
};

// The slices in use of `timeline`.
ReportTimeline report_timeline(const PassTimeline& timeline);
