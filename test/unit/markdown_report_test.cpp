/*
 * Reports from the shared fixture are rendered with markdown_report and compared as text, either
 * whole or by searching for the part that matters. The output is one summary line, a blank line
 * and one table, whose columns depend on the report: latency and repeated runs add some. Values
 * that come from outside appear in the summary line, so the tests on escaping look there and
 * require the table to stay the same.
 */
#include "report/markdown_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "report/outside_text.h"
#include "report_fixture.h"

namespace {

TEST(MarkdownReport, LineAboveOneTable) {
  // The doubled backslashes are single ones in the output. A reading not taken or a rate without
  // measurable time is an empty cell, where the JSON report has null, and each row still has all
  // ten cells.
  const std::string want =
      "**Vantrel 2.6**, drive C: /srv/a\\|b \\<c\\> \\& \"d\", ext4 on /dev/sda1 (mounted at /srv), "
      "not rotational, 1.0 GiB free; 4 records of 34 bytes, sequential and random tests, "
      "cache: default; complete, 2026-12-22T10:00:02+01:00\n"
      "\n"
      "| test | shown s | seconds | records | records/s | MiB/s | µs per record | device reads | "
      "device writes | cached |\n"
      "|:---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n"
      "| Sequential write | 0 | 0.500000 | 4 | 8.000 | 2.000 | 125000 |  |  |  |\n"
      "| Sequential read | 1 | 1.000000 | 4 | 4.000 | 1.000 | 250000 |  |  |  |\n"
      "| Stepping-by-10 | 0 | 0.000000 | 1 |  |  |  |  |  |  |\n"
      "| **Sequential total** | 2 | 1.750000 |  |  |  |  |  |  |  |\n"
      "| **Overall** | 2 | 1.800000 |  |  |  |  |  |  |  |\n";
  EXPECT_EQ(markdown_report(sample_report()), want);
}

// The records per second, the device's requests and the cached share
// beside the rates, a suspended test marked, and with --latency three more
// columns.
TEST(MarkdownReport, ReadingsLatencyAndASuspendedTest) {
  const std::string md = markdown_report(measured_report());
  // Skips the summary line and the blank line, so that only the table is compared.
  const std::string table = md.substr(md.find("\n\n") + 2);
  const std::string want =
      "| test | shown s | seconds | records | records/s | MiB/s | µs per record | device reads | "
      "device writes | cached | p50 µs | p99 µs | max µs |\n"
      "|:---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n"
      "| Sequential write | 0 | 0.500000 | 4 | 8.000 | 2.000 | 125000 | 3 | 40 |  | 1.000 | 2.000 | 2.500 |\n"
      "| Sequential read *(suspended)* | 1 | 1.000000 | 4 | 4.000 | 1.000 | 250000 | 0 | 0 | 25.0% |  |  |  |\n"
      "| Stepping-by-10 | 0 | 0.000000 | 1 |  |  |  |  |  |  |  |  |  |\n"
      "| **Sequential total** | 2 | 1.750000 |  |  |  |  |  |  |  |  |  |  |\n"
      "| **Overall** | 2 | 1.800000 |  |  |  |  |  |  |  |  |  |  |\n";
  EXPECT_EQ(table, want);
  // The "; " at the end makes sure that nothing else follows the latency note in this part.
  EXPECT_NE(md.find("sequential and random tests, cache: cold, latency timed; "), std::string::npos);
}

TEST(MarkdownReport, AnEarlyEndIsSaid) {
  RunReport report = sample_report();
  // The line end inside the message must become a space, or it would split the summary line. The
  // two spaces after "Drive:" are kept.
  report.ending = {"error", 61, "Drive:  C is full.\nWish to continue", "Disk full"};
  const std::string md = markdown_report(report);
  EXPECT_NE(md.find("; error 61 (Disk full): Drive:  C is full. Wish to continue after 3 tests, "),
            std::string::npos)
      << md;
}

// An outside text stays inside the first line, as text: the same lines as
// for a plain directory name, no control byte, well-formed UTF-8, and every
// character that Markdown takes as markup escaped (but the program's own
// bold name at the start).
TEST(MarkdownReport, OutsideTextIsText) {
  // A report with a harmless text in the same places gives the number of lines and the table that
  // every other text must also produce.
  const std::string plain = markdown_report(hostile_report("/srv/data"));
  const auto line_count = [](const std::string& md) { return std::count(md.begin(), md.end(), '\n'); };
  for (const HostileText& hostile : hostile_texts()) {
    SCOPED_TRACE(percent_encoded(hostile.text));
    const std::string md = markdown_report(hostile_report(hostile.text));
    EXPECT_TRUE(is_utf8(md));
    EXPECT_EQ(line_count(md), line_count(plain));
    EXPECT_TRUE(std::none_of(md.begin(), md.end(), [](char c) {
      // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
      // negative there and count as control bytes.
      return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F;
    }));
    const std::string first_line = md.substr(0, md.find('\n'));
    EXPECT_NE(first_line.find(hostile.kept), std::string::npos) << first_line;
    const std::string_view own = "**Vantrel 2.6**";
    // The scan below starts after this prefix, so it makes sense only if the prefix is there.
    ASSERT_TRUE(first_line.starts_with(own));
    for (std::size_t i = own.size(); i < first_line.size(); ++i) {
      if (first_line[i] == '\\') {
        // Steps onto the escaped character, and the loop then steps past it. An escaped backslash
        // is thus taken as a pair and can't seem to escape what follows.
        ++i;
        continue;
      }
      EXPECT_EQ(std::string_view("`*_[]<>|&~$#").find(first_line[i]), std::string_view::npos)
          << "unescaped " << first_line[i] << " at " << i << " in " << first_line;
    }
    // From the first line end on, the output must be identical to the plain report's.
    EXPECT_EQ(md.substr(md.find('\n')), plain.substr(plain.find('\n')));
  }
}

}  // namespace

namespace {

TEST(MarkdownReport, SeveralRunsShowTheirSpread) {
  const std::string md = markdown_report(sample_report_of_two_runs());
  EXPECT_NE(md.find(", sequential and random tests, cache: default; 2 runs; complete, "),
            std::string::npos)
      << md;
  // Repeated runs change the heading of the seconds column and add a min–max column after it,
  // which makes eleven columns.
  EXPECT_NE(md.find("| test | shown s | seconds (median ± stddev) | min–max | records | records/s | "
                    "MiB/s | µs per record | device reads | device writes | cached |\n"
                    "|:---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n"),
            std::string::npos)
      << md;
  // The two runs took 0.25 and 0.75 s, so the median is 0.5. The deviation is that of a sample,
  // divided by n - 1: sqrt((0.0625 + 0.0625) / 1) = 0.353553. Dividing by n would give 0.25.
  EXPECT_NE(md.find("| Sequential write | 0 | 0.500000 ± 0.353553 | 0.250000–0.750000 | 4 | 8.000 | "
                    "2.000 | 125000 |  |  |  |\n"),
            std::string::npos)
      << md;
  // A row without a spread (not in the fixture's second run) keeps its cells in line.
  EXPECT_NE(md.find("| Sequential read | 1 | 1.000000 |  | 4 |"), std::string::npos) << md;
  // Totals get a spread in the same way: 1.6 and 2.0 s give sqrt(0.04 + 0.04) = 0.282843.
  EXPECT_NE(md.find("| **Overall** | 2 | 1.800000 ± 0.282843 | 1.600000–2.000000 |  |  |  |  |  |  |  |\n"),
            std::string::npos)
      << md;
}

}  // namespace
