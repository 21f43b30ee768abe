/*
 * Renders four reports as CSV, Markdown and HTML and compares the number of cells in each row with
 * that of its header. One helper cuts the output into rows, the other counts the separators in a
 * row. The number of rows is checked too, so that a missing row cannot pass unseen.
 */
#include "report/report_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/csv_report.h"
#include "report/html_report.h"
#include "report/markdown_report.h"
#include "report_fixture.h"

namespace {

// Text after the last `end` is dropped: "a\nb\nc" cut at "\n" gives a and b. `end` must not be
// empty, or the search would never advance.
std::vector<std::string> lines_of(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, next; (next = text.find(end, at)) != std::string::npos; at = next + end.size()) {
    lines.push_back(text.substr(at, next - at));
  }
  return lines;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Each writer's header and rows have one width, whatever columns the
// report's settings show: a total's row is as wide as a test's.
TEST(ReportColumns, EveryRowAsWideAsItsHeader) {
  RunReport latency_of_two_runs = sample_report_of_two_runs();
  latency_of_two_runs.settings.latency = true;
  latency_of_two_runs.tests[0].latency = measured_report().tests[0].latency;
  const RunReport reports[] = {sample_report(), measured_report(), sample_report_of_two_runs(),
                               latency_of_two_runs};
  for (const RunReport& report : reports) {
    SCOPED_TRACE(std::to_string(report.runs.size()) + " runs, latency " +
                 std::to_string(report.settings.latency));
    const std::vector<std::string> csv = lines_of(csv_report(report), "\r\n");
    // The header, three tests and two totals: 6 lines.
    ASSERT_EQ(csv.size(), 1 + report.tests.size() + 2);
    for (const std::string& line : csv) EXPECT_EQ(count_of(line, ","), count_of(csv[0], ",")) << line;

    const std::string md = markdown_report(report);
    // The table starts after the first blank line; its separator line makes it 7 lines.
    std::vector<std::string> table = lines_of(md.substr(md.find("\n\n") + 2), "\n");
    ASSERT_EQ(table.size(), 2 + report.tests.size() + 2);
    for (const std::string& line : table) EXPECT_EQ(count_of(line, "|"), count_of(table[0], "|")) << line;

    const std::string html = html_report(report);
    const std::size_t heads = count_of(html, "<th>");
    const std::vector<std::string> rows = lines_of(html, "</tr>\n");
    std::size_t body_rows = 0;
    for (const std::string& row : rows) {
      // The piece with the header row, which also holds the page before it, has no data cell.
      if (row.find("<td>") == std::string::npos) continue;
      ++body_rows;
      EXPECT_EQ(count_of(row, "<td>"), heads) << row;
    }
    EXPECT_EQ(body_rows, report.tests.size() + 2);
  }
}

}  // namespace
