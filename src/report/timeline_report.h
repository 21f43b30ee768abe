// A test's timeline (--timeline, report/timeline_summary.h) as the reports
// give it: written into the JSON report per test, into a CSV of its own
// (--export-timeline-csv) and drawn in the HTML page.
#pragma once

#include <string>

#include "report/timeline_summary.h"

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
