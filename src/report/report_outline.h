// The parts of a JSON report that a comparison reads, parsed without the
// rest: the document's format, settings, drive, host, tests, totals and
// ending, each with only the members the comparison uses, and the count of
// its runs. Whatever else the text holds (latency buckets, timelines, each
// run's tests) is parsed and let go, so that the memory taken stays small
// whatever the text's size; a text that is not an object, or that nests
// deeper than a report does, is refused as soon as that shows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct ReportOutline {
  // The document's kept parts, each of the type the text gave it; a list
  // or an object where only a single value is read is kept empty.
  nlohmann::json document;
  std::size_t run_count = 0;  // the items of the document's runs
};

// Reads `text` into `outline`. Returns empty, or why the text is no report
// to read: "is not JSON (parse error at line 1, column 1: ...)", "is not a
// Vantrel report", "is not a Vantrel report: nested deeper than 64 levels",
// "is not a Vantrel report: tests holds more than 100 tests".
std::string read_report_outline(std::string_view text, ReportOutline& outline);
