/*
 * Copies the used slices of a measured timeline into report form, with starts counted from zero in
 * steps of the slice width.
 */
#include "report/timeline_summary.h"

ReportTimeline report_timeline(const PassTimeline& timeline) {
  ReportTimeline report;
  report.slice_microseconds = timeline.width_microseconds();
  for (int i = 0; i < timeline.used(); ++i) {
    const TimelineSlice& slice = timeline.slice(i);
    TimelineReportSlice out;
    out.start_microseconds = i * report.slice_microseconds;
    out.operations = slice.operations;
    out.bytes = slice.bytes;
    // Guards the division and leaves both times absent for an empty slice; the chart breaks its
    // line there.
    if (slice.operations > 0) {
      out.mean_microseconds =
          static_cast<double>(slice.sum_ns) / static_cast<double>(slice.operations) / 1000.0;
      out.max_microseconds = static_cast<double>(slice.max_ns) / 1000.0;
    }
    report.slices.push_back(out);
  }
  return report;
}
