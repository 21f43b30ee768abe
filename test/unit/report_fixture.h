// A small report for the writers' tests: two tests, the first twice as fast
// in MiB/s as the second, a third that took no measurable time, two totals.
// And texts from outside that a report must show as text: never as markup,
// a line or a table of its own, or bytes that are not UTF-8.
#pragma once

#include <string>
#include <vector>

#include "report/run_report.h"

// A test with the figures every test has; the readings around it empty.
inline ReportPass sample_test(const char* name, const char* group, std::int32_t shown,
                              double seconds, std::int64_t records, std::uint64_t bytes,
                              std::uint64_t reads, std::uint64_t writes,
                              std::uint64_t positionings) {
  ReportPass test;
  test.name = name;
  test.group = group;
  test.seconds_shown = shown;
  test.seconds = seconds;
  test.records = records;
  test.bytes = bytes;
  test.reads = reads;
  test.writes = writes;
  test.positionings = positionings;
  return test;
}

inline ReportTotal sample_total(std::int32_t shown, double seconds) {
  ReportTotal total;
  total.seconds_shown = shown;
  total.seconds = seconds;
  return total;
}

inline RunReport sample_report() {
  RunReport report;
  report.started = "2026-12-22T10:00:00+01:00";
  report.ended = "2026-12-22T10:00:02+01:00";
  report.command_line = {"/D:C", "/N:4", "--export-json", "-"};
  report.settings.drive = "C";
  report.settings.record_count = 4;
  report.settings.sample_size = 32;
  report.settings.record_length = 34;
  report.settings.test_mode = "B";
  report.drive.letter = "C";
  report.drive.directory = "/srv/a|b <c> & \"d\"";
  report.drive.file_system = "ext4";
  report.drive.mount_point = "/srv";
  report.drive.mount_source = "/dev/sda1";
  report.drive.mount_options = "rw,relatime";
  report.drive.free_bytes = 1073741824;
  report.drive.rotational = false;
  report.drive.devices = {"sda1"};
  report.system = {"Linux 6.1.0", "x86_64"};
  const ReportPass write = sample_test("Sequential write", "sequential", 0, 0.5, 4, 1048576, 0, 4, 0);
  const ReportPass read = sample_test("Sequential read", "sequential", 1, 1.0, 4, 1048576, 5, 0, 0);
  const ReportPass quick = sample_test("Stepping-by-10", "random", 0, 0.0, 1, 34, 2, 0, 1);
  report.tests = {write, read, quick};
  report.sequential_total = sample_total(2, 1.75);
  report.overall_total = sample_total(2, 1.8);
  report.runs = {{report.tests, report.sequential_total, report.random_total, report.overall_total}};
  report.ending = {"complete", 0, "", ""};
  return report;
}

struct HostileText {
  std::string text;
  std::string kept;  // a part of it that every writer still shows
};

inline const std::vector<HostileText>& hostile_texts() {
  static const std::vector<HostileText> texts = {
      {"/tmp/md\n\n# Injected", "Injected"},
      {"/tmp/t\r\n\n| x | y |\n|---|---|\n| 1 | 2 |", "x"},
      {"# heading\n- item\n> quote\n===", "heading"},
      {"/tmp/<script>alert(1)</script>", "alert(1)"},
      {"/tmp/\"><img src=x onerror=alert(1)>'", "onerror=alert(1)"},
      {"/tmp/**b** _e_ `c` [l](http://x) ![i](y) ~~s~~ $m$ &amp; a\\b <!-- c -->", "http://x"},
      {"/tmp/\x1b[31mred\x1b[0m\x07\x7f", "red"},
      {std::string("/tmp/nul\0x", 10), "/tmp/nul"},
      {"/tmp/caf\xe9\xff\xfe", "/tmp/caf"},
      {"/tmp/\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80", "/tmp/"},
      {"/tmp/\xe2\x80\xae" "txt.exe\xc2\x85", "txt.exe"},
      {"/tmp/caf\xc3\xa9 \xe2\x82\xac", "/tmp/caf\xc3\xa9 \xe2\x82\xac"},
  };
  return texts;
}

// The sample report with `text` in every outside text it holds: the drive
// as given, the drive's facts, the command line and the error's message.
inline RunReport hostile_report(const std::string& text) {
  RunReport report = sample_report();
  report.command_line = {"/D:C", text};
  report.settings.drive = text;
  report.drive.directory = text;
  report.drive.mount_point = text;
  report.drive.mount_source = text;
  report.drive.mount_options = text;
  report.drive.mount_super_options = text;
  report.drive.device_model = text;
  report.ending = {"error", 61, text, "Disk full", text};
  return report;
}

// The sample with what --cold, --latency and the readings around each test
// add: the write reached the device and has a latency summary, the read
// met a quarter of its pages cached and was suspended, the third test has
// no readings.
inline RunReport measured_report() {
  RunReport report = sample_report();
  report.settings.cold = true;
  report.settings.latency = true;
  ReportPass& write = report.tests[0];
  write.device_io = DeviceCounters{3, 12288, 40, 1048576, 7};
  write.process_io = ProcessIo{0, 1048576};
  write.resource_use = ResourceUse{1500, 250000, 2};
  LatencySummary latency;
  latency.count = 4;
  latency.min = 0.5;
  latency.mean = 1.25;
  latency.p50 = 1;
  latency.p90 = 2;
  latency.p99 = 2;
  latency.p99_9 = 2;
  latency.max = 2.5;
  latency.buckets = {{0.5, 0.501, 1}, {1, 1.008, 2}, {2.496, 2.512, 1}};
  write.latency = latency;
  ReportPass& read = report.tests[1];
  read.device_io = DeviceCounters{};
  read.cached_fraction = 0.25;
  read.suspended = true;
  return report;
}

// The sample report as if it held two runs: the first test's time the
// median of 0.25 s and 0.75 s, the overall time of 1.6 s and 2.0 s.
inline RunReport sample_report_of_two_runs() {
  RunReport report = sample_report();
  report.settings.runs = 2;
  report.runs.push_back(report.runs[0]);
  RunSpread write;
  write.median = 0.5;
  write.min = 0.25;
  write.max = 0.75;
  write.mean = 0.5;
  write.stddev = 0.353553;
  write.count = 2;
  report.tests[0].spread = write;
  RunSpread overall;
  overall.median = 1.8;
  overall.min = 1.6;
  overall.max = 2.0;
  overall.mean = 1.8;
  overall.stddev = 0.282843;
  overall.count = 2;
  report.overall_total->spread = overall;
  return report;
}
