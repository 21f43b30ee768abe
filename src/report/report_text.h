// Number and phrase texts shared by the CSV, Markdown and HTML reports.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "report/run_report.h"

// The shortest text that reads back as `value` ("0.0123", "340000").
std::string exact_number(double value);

// `value` with `decimals` digits after the point ("0.012346").
std::string fixed_number(double value, int decimals);

// `value` with about four significant digits and no exponent, for people:
// "3457", "345.7", "0.01235". Empty when there is no value.
std::string readable_number(const std::optional<double>& value);

// "10000 records of 34 bytes, sequential and random tests, cache: default";
// the cache setting is cache_phrase's, and ", latency timed" follows with
// --latency.
std::string settings_phrase(const ReportSettings& settings);

// Its first part: "10000 records of 34 bytes, sequential and random tests".
std::string workload_phrase(const ReportSettings& settings);

// The cache setting: "default", "cold", "write-through" or "cold and
// write-through".
std::string cache_phrase(bool cold, bool write_through);

// A share (0 to 1) as a percentage with one decimal ("98.5%"); empty when
// there is none.
std::string share_text(const std::optional<double>& share);

// A count as its digits; empty when there is none.
std::string count_text(const std::optional<std::uint64_t>& count);

// "drive C: /srv/data, ext4 on /dev/sda1 (mounted at /srv), Samsung SSD,
// not rotational, 12.5 GiB free"; the facts not known are left out.
std::string drive_phrase(const DriveFacts& drive, const std::string& drive_as_given);

// "complete", "error 61 (Disk full): Drive:  F is full. ..." (the message's
// lines joined by blanks), "error 70 (Permission denied)", "break"; followed
// by the number of tests that finished when not complete (of several
// runs: "in run 3 after 2 tests").
std::string ending_phrase(const RunReport& report);

// How many runs the report holds, where more than one was asked for or
// warm-up runs were made: "5 runs", "2 runs of 5", "5 runs after 1 warm-up
// run"; empty otherwise.
std::string runs_phrase(const RunReport& report);

// Seconds for the tables: "0.012346", and with the spread of several runs
// "0.012346 ± 0.000120".
std::string seconds_text(double seconds, const std::optional<RunSpread>& spread);

// The range of several runs, "0.012001–0.012999"; empty for one.
std::string range_text(const std::optional<RunSpread>& spread);

// A total with its label for the tables ("Sequential total", "Random
// total", "Overall") and its key ("sequential", "random", "overall").
struct NamedTotal {
  const char* label;
  const char* key;
  const std::optional<ReportTotal>* total;
};
// The three totals in that order.
std::array<NamedTotal, 3> named_totals(const RunReport& report);
