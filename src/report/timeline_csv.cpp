/*
 * Puts one header before the rows of the tests that carry a timeline.
 */
#include "report/timeline_csv.h"

#include "report/timeline_report.h"

std::string timeline_csv(const RunReport& report) {
  std::string csv = timeline_csv_header();
  for (const ReportPass& test : report.tests) {
    if (test.timeline) csv += timeline_csv_rows(test.name, *test.timeline);
  }
  return csv;
}
