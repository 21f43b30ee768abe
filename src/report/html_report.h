// The report as one self-contained HTML page: inline CSS and SVG, no script,
// nothing fetched. It shows the settings, the drive, a table of the tests
// and the totals, and a horizontal bar chart of MiB/s per test, laid out to
// be read whole at 1280 x 800. Each test's table row and bar carry its name
// in `data-test`; a bar's width is in proportion to its rate.
#pragma once

#include <string>

#include "report/run_report.h"

std::string html_report(const RunReport& report);

// `text` as HTML text or an attribute's value: shown as printable_text
// shows it (well-formed UTF-8, no line end or control character), with &,
// <, >, " and ' written as character references.
std::string html_escaped(const std::string& text);

// The rates of the slowest and the fastest of several runs, drawn as a
// whisker across a bar.
struct Whisker {
  double low;
  double high;
};

// A whisker in SVG: a line at height `middle` from x `low` to x `high`,
// carrying `attributes` (each with a blank before it), and a cap across
// each end from `cap_top` to `cap_bottom`.
std::string whisker_svg(const std::string& attributes, double low, double high, int middle,
                        int cap_top, int cap_bottom);
