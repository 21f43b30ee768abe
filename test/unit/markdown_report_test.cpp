#include "report/markdown_report.h"

#include <gtest/gtest.h>

#include "report_fixture.h"

namespace {

TEST(MarkdownReport, LineAboveOneTable) {
  const std::string want =
      "**Vantrel 2.6**, drive C: /srv/a\\|b \\<c\\> & \"d\", ext4 on /dev/sda1 (mounted at /srv), "
      "not rotational, 1.0 GiB free; 4 records of 34 bytes, sequential and random tests; "
      "complete, 2026-12-22T10:00:02+01:00\n"
      "\n"
      "| test | shown s | seconds | records | MiB/s | µs per record |\n"
      "|:---|---:|---:|---:|---:|---:|\n"
      "| Sequential write | 0 | 0.500000 | 4 | 2.000 | 125000 |\n"
      "| Sequential read | 1 | 1.000000 | 4 | 1.000 | 250000 |\n"
      "| Stepping-by-10 | 0 | 0.000000 | 1 |  |  |\n"
      "| **Sequential total** | 2 | 1.750000 |  |  |  |\n"
      "| **Overall** | 2 | 1.800000 |  |  |  |\n";
  EXPECT_EQ(markdown_report(sample_report()), want);
}

TEST(MarkdownReport, AnEarlyEndIsSaid) {
  RunReport report = sample_report();
  report.ending = {"error", 61, "Drive:  C is full.\nWish to continue", "Disk full"};
  const std::string md = markdown_report(report);
  EXPECT_NE(md.find("; error 61 (Disk full): Drive:  C is full. Wish to continue after 3 tests, "),
            std::string::npos)
      << md;
}

}  // namespace
