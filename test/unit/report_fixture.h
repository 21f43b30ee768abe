// A small report for the writers' tests: two tests, the first twice as fast
// in MiB/s as the second, a third that took no measurable time, two totals.
#pragma once

#include "report/run_report.h"

inline RunReport sample_report() {
  RunReport report;
  report.started = "2026-12-22T10:00:00+01:00";
  report.ended = "2026-12-22T10:00:02+01:00";
  report.command_line = {"/D:C", "/N:4", "--export-json", "-"};
  report.settings = {"C", 4, 32, 34, "B"};
  report.drive.letter = "C";
  report.drive.directory = "/srv/a|b <c> & \"d\"";
  report.drive.file_system = "ext4";
  report.drive.mount_point = "/srv";
  report.drive.mount_source = "/dev/sda1";
  report.drive.mount_options = "rw,relatime";
  report.drive.free_bytes = 1073741824;
  report.drive.rotational = false;
  report.system = {"Linux 6.1.0", "x86_64"};
  ReportTest write{"Sequential write", "sequential", 0, 0.5, 4, 1048576, 0, 4, 0};
  ReportTest read{"Sequential read", "sequential", 1, 1.0, 4, 1048576, 5, 0, 0};
  ReportTest quick{"Stepping-by-10", "random", 0, 0.0, 1, 34, 2, 0, 1};
  report.tests = {write, read, quick};
  report.sequential_total = ReportTotal{2, 1.75};
  report.overall_total = ReportTotal{2, 1.8};
  report.ending = {"complete", 0, "", ""};
  return report;
}
