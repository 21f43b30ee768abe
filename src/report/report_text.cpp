/*
 * Turns the figures and settings of a report into the words and digits that people read. Number
 * helpers come first: exact_number gives the shortest text that reads back, while fixed_number
 * rounds to a set number of decimals and serves the shares, seconds, ranges and free space. The
 * phrase functions build on these and append a part when its fact is present. Nothing is kept
 * between calls, and an absent optional number, share, count or range comes out as empty text.
 */
#include "report/report_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string exact_number(double value) {
  char text[32];
  // to_chars writes no terminating null, so the string must be cut at result.ptr; the shortest
  // form of a double fits in 32 characters.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string fixed_number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string readable_number(const std::optional<double>& value) {
  if (!value) return "";
  const double magnitude = std::fabs(*value);
  int decimals = 0;
  // Zero stays out of this branch because log10(0) is minus infinity, which cannot be cast to int.
  // From 1000 up, whole digits are enough.
  if (magnitude > 0 && magnitude < 1000) {
    // The floor of the logarithm is the place of the leading digit: 345.678 gives 2, so one
    // decimal and "345.7"; 0.012346 gives -2, so five decimals and "0.01235". For 0.00001234 the
    // sum is 8, and the cap of 6 yields "0.000012".
    decimals = 3 - static_cast<int>(std::floor(std::log10(magnitude)));
    if (decimals > 6) decimals = 6;
  }
  return fixed_number(*value, decimals);
}

namespace {

std::string whole_or_exact(double value) {
  // Below 9e15 a whole double is exact and fits a long long. Infinity passes the trunc test but
  // fails this limit, and NaN fails the first comparison, so both go to exact_number instead of an
  // undefined cast.
  if (std::trunc(value) == value && std::fabs(value) < 9e15) {
    return std::to_string(static_cast<long long>(value));
  }
  return exact_number(value);
}

// "1 record", "2 records", "0.5 records".
std::string counted(double value, const char* one, const char* many) {
  return whole_or_exact(value) + " " + (value == 1 ? one : many);
}

}  // namespace

std::string workload_phrase(const ReportSettings& settings) {
  std::string tests = "sequential and random tests";
  if (settings.test_mode == "S") tests = "sequential tests only";
  if (settings.test_mode == "R") tests = "random-access tests only";
  return counted(settings.record_count, "record", "records") + " of " +
         counted(settings.record_length, "byte", "bytes") + ", " + tests;
}

std::string cache_phrase(bool cold, bool write_through) {
  if (cold) return write_through ? "cold and write-through" : "cold";
  return write_through ? "write-through" : "default";
}

std::string settings_phrase(const ReportSettings& settings) {
  return workload_phrase(settings) + ", cache: " +
         cache_phrase(settings.cold, settings.write_through) +
         (settings.latency ? ", latency timed" : "");
}

std::string share_text(const std::optional<double>& share) {
  if (!share) return "";
  return fixed_number(*share * 100, 1) + "%";
}

std::string count_text(const std::optional<std::uint64_t>& count) {
  return count ? std::to_string(*count) : "";
}

std::string drive_phrase(const DriveFacts& drive, const std::string& drive_as_given) {
  std::string text = "drive " + drive.letter.value_or(drive_as_given) + ":";
  if (drive.directory) text += " " + *drive.directory;
  if (drive.file_system) {
    text += ", " + *drive.file_system;
    if (drive.mount_source) text += " on " + *drive.mount_source;
    if (drive.mount_point) text += " (mounted at " + *drive.mount_point + ")";
  }
  if (drive.device_model) text += ", " + *drive.device_model;
  if (drive.rotational) text += *drive.rotational ? ", rotational" : ", not rotational";
  if (drive.free_bytes) {
    text += ", " + fixed_number(static_cast<double>(*drive.free_bytes) / (1024.0 * 1024 * 1024), 1) +
            " GiB free";
  }
  return text;
}

std::string ending_phrase(const RunReport& report) {
  const ReportEnding& ending = report.ending;
  // A complete run needs no count of tests, so it returns before the "after N tests" part.
  if (ending.kind == "complete") return "complete";
  std::string text = ending.kind;
  if (ending.kind == "error") {
    text += " " + std::to_string(ending.number);
    if (!ending.name.empty()) text += " (" + ending.name + ")";
    if (!ending.message.empty()) {
      std::string message = ending.message;
      for (char& c : message) {
        if (c == '\n') c = ' ';
      }
      text += ": " + message;
    }
  }
  // Of several runs, the last ended early: its own finished tests.
  const std::size_t finished = report.runs.size() > 1 ? report.runs.back().tests.size()
                                                      : report.tests.size();
  // The last run is the one that ended early, so the number of runs held is also its number.
  if (report.runs.size() > 1) text += " in run " + std::to_string(report.runs.size());
  text += " after " + std::to_string(finished) + (finished == 1 ? " test" : " tests");
  return text;
}

std::string runs_phrase(const RunReport& report) {
  const ReportSettings& settings = report.settings;
  // One run without warm-up is the plain case and gets no phrase. With 5 asked for, 2 made and 1
  // warm-up, the text becomes "2 runs of 5 after 1 warm-up run".
  if (settings.runs <= 1 && settings.warmup == 0) return "";
  const std::size_t made = report.runs.size();
  std::string text = std::to_string(made) + (made == 1 ? " run" : " runs");
  if (made != static_cast<std::size_t>(settings.runs)) {
    text += " of " + std::to_string(settings.runs);
  }
  if (settings.warmup > 0) {
    text += " after " + std::to_string(settings.warmup) +
            (settings.warmup == 1 ? " warm-up run" : " warm-up runs");
  }
  return text;
}

std::string seconds_text(double seconds, const std::optional<RunSpread>& spread) {
  std::string text = fixed_number(seconds, 6);
  if (spread) text += " ± " + fixed_number(spread->stddev, 6);
  return text;
}

std::string range_text(const std::optional<RunSpread>& spread) {
  if (!spread) return "";
  return fixed_number(spread->min, 6) + "–" + fixed_number(spread->max, 6);
}

std::array<NamedTotal, 3> named_totals(const RunReport& report) {
  // The entries point into `report`, so it must outlive the array and stay in place while the
  // array is used.
  return {{{"Sequential total", "sequential", &report.sequential_total},
           {"Random total", "random", &report.random_total},
           {"Overall", "overall", &report.overall_total}}};
}
