// A comparison of saved reports (comparison/report_comparison.h) in each export
// format. Every one holds the notes (the settings all share, the settings
// that differ, the reports that did not complete), then a row per test and
// per total with a column per report: the seconds (the median, with "±"
// the standard deviation, where a report holds several runs), the MiB/s,
// and for every report after the first its ratio to the first.
#pragma once

#include <string>

#include "comparison/report_comparison.h"

// The notes, then one table; a report that lacks a row has a blank cell.
std::string comparison_markdown(const Comparison& comparison);

// Format "vantrel-comparison", version 1: the reports, the notes, and per
// row each report's figures (null where it lacks the row) with its ratio to
// the first.
std::string comparison_json(const Comparison& comparison);

// A header, then one row per row of the comparison and report (the figures
// blank where the report lacks the row).
std::string comparison_csv(const Comparison& comparison);

// One self-contained page: the notes, the table and a chart of MiB/s with a
// group of bars per test, one bar per report, with whiskers from the
// slowest run to the fastest where a report holds several runs.
std::string comparison_html(const Comparison& comparison);

// The seconds of a cell: "0.007415 s", "0.007415 ± 0.000120 s".
std::string seconds_phrase(const SavedResult& result);
