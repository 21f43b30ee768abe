// A test's timeline (--timeline) as the reports give it: the slice width
// and per slice its start from the test's start, its operations, bytes, and
// the mean and greatest time of its operations in microseconds (none for a
// slice without an operation). Written into the JSON report per test, into
// a CSV of its own (--export-timeline-csv) and drawn in the HTML page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

// The header of the timeline CSV and one row per slice of test `name`
// (CRLF line ends, as the run's CSV).
std::string timeline_csv_header();
std::string timeline_csv_rows(const std::string& name, const ReportTimeline& timeline);

// A small chart of the test's timeline as an SVG `figure`: the operations
// per second of each slice (an area, linear from 0) and the greatest time
// of each (a line on a log scale, broken where a slice has none) against
// the time since the test's start. A stall shows as a spike of the line and
// a dip of the area. The `svg` carries data-test, data-slices and
// data-slice-microseconds; empty for a timeline without slices.
std::string timeline_chart(const std::string& name, const ReportTimeline& timeline);
