#include "report/json_report.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "report/outside_text.h"
#include "report/timeline_report.h"
#include "report/report_rates.h"

namespace {

using Json = nlohmann::ordered_json;

// The document laid out as nlohmann-json's dump with an indent of 2 lays
// out a tree, written as it goes instead of built first: a report of many
// runs holds a hundred thousand latency buckets, and their tree took ten
// times the text's memory. Only single values go through nlohmann-json
// (their text: its numbers and escapes); it never holds an object or a
// list, whose destruction would itself need memory. With no text to write
// into, the writer only counts the bytes, so that the text can be made
// at its final size at once.
class JsonWriter {
 public:
  explicit JsonWriter(std::string* text) : text_(text) {}

  std::size_t size() const { return size_; }

  void open_object() { open('{'); }
  void close_object() { close('}'); }
  void open_list() { open('['); }
  void close_list() { close(']'); }

  // Starts member `key` of the object open: the value follows.
  void key(std::string_view key) {
    next_line();
    put_value(Json(key));
    put(": ");
    after_key_ = true;
  }
  // A single value: of the object open after key(), or of the list open.
  void value(const Json& single) {
    if (!key_given()) next_line();
    put_value(single);
  }
  void member(std::string_view name, const Json& single) {
    key(name);
    put_value(single);
  }

 private:

  void put(std::string_view piece) {
    size_ += piece.size();
    if (text_ != nullptr) text_->append(piece);
  }
  void put_spaces(std::size_t count) {
    size_ += count;
    if (text_ != nullptr) text_->append(count, ' ');
  }
  void put_value(const Json& single) {
    put(single.dump(2, ' ', false, Json::error_handler_t::replace));
    after_key_ = false;
  }
  bool key_given() const { return after_key_; }

  // The line break (after a comma from the second on) and the indent
  // before a member or an item.
  void next_line() {
    if (levels_.empty()) return;
    put(levels_.back() ? "\n" : ",\n");
    levels_.back() = false;
    put_spaces(2 * levels_.size());
  }
  void open(char bracket) {
    if (!key_given()) next_line();
    after_key_ = false;
    put(std::string_view(&bracket, 1));
    levels_.push_back(true);
  }
  // An empty object or list closes on its line ("{}", "[]").
  void close(char bracket) {
    const bool empty = levels_.back();
    levels_.pop_back();
    if (!empty) {
      put("\n");
      put_spaces(2 * levels_.size());
    }
    put(std::string_view(&bracket, 1));
  }

  std::string* text_;
  std::size_t size_ = 0;
  std::vector<bool> levels_;  // per object or list open: nothing in it yet
  bool after_key_ = false;
};

template <typename T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// A text from outside the program under `key`: as well-formed UTF-8 (a byte
// that is not UTF-8 as U+FFFD), and when that lost a byte, its exact bytes
// percent-encoded under `key` + "_bytes" right after it.
void put_text(JsonWriter& out, const std::string& key, const std::optional<std::string>& text) {
  if (!text) {
    out.member(key, nullptr);
    return;
  }
  out.member(key, utf8_or_replacement(*text));
  if (!is_utf8(*text)) out.member(key + "_bytes", percent_encoded(*text));
}

// The same for a list of texts: `key` + "_bytes" holds every one of them
// percent-encoded when any of them is not UTF-8.
void put_texts(JsonWriter& out, const std::string& key, const std::vector<std::string>& texts) {
  bool all_utf8 = true;
  out.key(key);
  out.open_list();
  for (const std::string& text : texts) {
    out.value(utf8_or_replacement(text));
    all_utf8 = all_utf8 && is_utf8(text);
  }
  out.close_list();
  if (all_utf8) return;
  out.key(key + "_bytes");
  out.open_list();
  for (const std::string& text : texts) out.value(percent_encoded(text));
  out.close_list();
}

// A whole setting as an integer (10000, not 10000.0); others as they are.
Json setting_number(double value) {
  if (std::trunc(value) == value && std::fabs(value) < 9e15) {
    return Json(static_cast<std::int64_t>(value));
  }
  return Json(value);
}

// The spread over several runs beside a figure's seconds (its median).
void put_spread(JsonWriter& out, const std::optional<RunSpread>& spread) {
  if (!spread) return;
  out.member("seconds_min", spread->min);
  out.member("seconds_max", spread->max);
  out.member("seconds_mean", spread->mean);
  out.member("seconds_stddev", spread->stddev);
  out.member("runs", spread->count);
}

void put_total(JsonWriter& out, const char* key, const std::optional<ReportTotal>& total) {
  if (!total) {
    out.member(key, nullptr);
    return;
  }
  out.key(key);
  out.open_object();
  out.member("seconds_shown", total->seconds_shown);
  out.member("seconds", total->seconds);
  put_spread(out, total->spread);
  out.close_object();
}

void put_totals(JsonWriter& out, const std::optional<ReportTotal>& sequential,
                const std::optional<ReportTotal>& random, const std::optional<ReportTotal>& overall) {
  out.key("totals");
  out.open_object();
  put_total(out, "sequential", sequential);
  put_total(out, "random", random);
  put_total(out, "overall", overall);
  out.close_object();
}

void put_device(JsonWriter& out, const std::optional<DeviceCounters>& device) {
  if (!device) {
    out.member("device_io", nullptr);
    return;
  }
  out.key("device_io");
  out.open_object();
  out.member("reads", device->reads);
  out.member("read_bytes", device->read_bytes);
  out.member("writes", device->writes);
  out.member("write_bytes", device->write_bytes);
  out.member("busy_milliseconds", device->busy_milliseconds);
  out.close_object();
}

void put_process_io(JsonWriter& out, const std::optional<ProcessIo>& io) {
  if (!io) {
    out.member("process_io", nullptr);
    return;
  }
  out.key("process_io");
  out.open_object();
  out.member("read_bytes", io->read_bytes);
  out.member("write_bytes", io->write_bytes);
  out.close_object();
}

void put_rusage(JsonWriter& out, const std::optional<ResourceUse>& use) {
  if (!use) {
    out.member("rusage", nullptr);
    return;
  }
  out.key("rusage");
  out.open_object();
  out.member("user_seconds", static_cast<double>(use->user_microseconds) / 1e6);
  out.member("system_seconds", static_cast<double>(use->system_microseconds) / 1e6);
  out.member("involuntary_switches", use->involuntary_switches);
  out.close_object();
}

void put_latency(JsonWriter& out, const std::optional<LatencySummary>& latency) {
  if (!latency) {
    out.member("latency_microseconds", nullptr);
    return;
  }
  out.key("latency_microseconds");
  out.open_object();
  out.member("count", latency->count);
  out.member("min", latency->min);
  out.member("mean", latency->mean);
  out.member("p50", latency->p50);
  out.member("p90", latency->p90);
  out.member("p99", latency->p99);
  out.member("p99_9", latency->p99_9);
  out.member("max", latency->max);
  if (latency->percentiles_only) {
    out.close_object();
    return;
  }
  out.key("buckets");
  out.open_list();
  for (const LatencyBucket& bucket : latency->buckets) {
    out.open_object();
    out.member("from", bucket.from);
    out.member("to", bucket.to);
    out.member("count", bucket.count);
    out.close_object();
  }
  out.close_list();
  out.close_object();
}

void put_timeline(JsonWriter& out, const ReportTimeline& timeline) {
  out.key("timeline");
  out.open_object();
  out.member("slice_microseconds", timeline.slice_microseconds);
  out.key("slices");
  out.open_list();
  for (const TimelineReportSlice& slice : timeline.slices) {
    out.open_object();
    out.member("start_microseconds", slice.start_microseconds);
    out.member("operations", slice.operations);
    out.member("bytes", slice.bytes);
    out.member("mean_microseconds", or_null(slice.mean_microseconds));
    out.member("max_microseconds", or_null(slice.max_microseconds));
    out.close_object();
  }
  out.close_list();
  out.close_object();
}

void put_test(JsonWriter& out, const ReportPass& test) {
  out.open_object();
  out.member("name", test.name);
  out.member("group", test.group);
  out.member("seconds_shown", test.seconds_shown);
  out.member("seconds", test.seconds);
  out.member("records", test.records);
  out.member("bytes", test.bytes);
  out.member("calls", test.calls());
  out.member("reads", test.reads);
  out.member("writes", test.writes);
  out.member("positionings", test.positionings);
  out.member("records_per_second", or_null(records_per_second(test)));
  out.member("mib_per_second", or_null(mib_per_second(test)));
  out.member("microseconds_per_record", or_null(microseconds_per_record(test)));
  put_device(out, test.device_io);
  out.member("cached_fraction", or_null(test.cached_fraction));
  put_process_io(out, test.process_io);
  put_rusage(out, test.resource_use);
  out.member("suspended", test.suspended);
  put_latency(out, test.latency);
  put_spread(out, test.spread);
  // Only with --timeline, so that a report without it keeps its bytes.
  if (test.timeline) put_timeline(out, *test.timeline);
  out.close_object();
}

void put_tests(JsonWriter& out, const std::vector<ReportPass>& tests) {
  out.key("tests");
  out.open_list();
  for (const ReportPass& test : tests) put_test(out, test);
  out.close_list();
}

void put_runs(JsonWriter& out, const std::vector<ReportRun>& runs) {
  out.key("runs");
  out.open_list();
  for (const ReportRun& run : runs) {
    out.open_object();
    put_tests(out, run.tests);
    put_totals(out, run.sequential_total, run.random_total, run.overall_total);
    out.close_object();
  }
  out.close_list();
}

void put_drive(JsonWriter& out, const DriveFacts& drive) {
  out.key("drive");
  out.open_object();
  put_text(out, "letter", drive.letter);
  put_text(out, "directory", drive.directory);
  put_text(out, "file_system", drive.file_system);
  put_text(out, "mount_point", drive.mount_point);
  put_text(out, "mount_source", drive.mount_source);
  put_text(out, "mount_options", drive.mount_options);
  put_text(out, "mount_super_options", drive.mount_super_options);
  out.member("free_bytes", or_null(drive.free_bytes));
  put_text(out, "device_model", drive.device_model);
  out.member("rotational", or_null(drive.rotational));
  if (drive.devices.empty()) {
    out.member("devices", nullptr);
  } else {
    out.key("devices");
    out.open_list();
    for (const std::string& device : drive.devices) out.value(device);
    out.close_list();
  }
  out.member("guard", or_null(drive.guard));
  out.close_object();
}

void put_settings(JsonWriter& out, const ReportSettings& settings) {
  out.key("settings");
  out.open_object();
  put_text(out, "drive", settings.drive);
  out.member("record_count", setting_number(settings.record_count));
  out.member("sample_size", setting_number(settings.sample_size));
  out.member("record_length", setting_number(settings.record_length));
  out.member("test_mode", settings.test_mode);
  out.member("cold", settings.cold);
  out.member("write_through", settings.write_through);
  out.member("latency", settings.latency);
  out.member("runs", settings.runs);
  out.member("warmup", settings.warmup);
  out.close_object();
}

void put_system(JsonWriter& out, const SystemFacts& system) {
  out.key("system");
  out.open_object();
  put_text(out, "kernel", system.kernel);
  put_text(out, "machine", system.machine);
  out.close_object();
}

void put_ending(JsonWriter& out, const ReportEnding& ending) {
  out.key("ending");
  out.open_object();
  out.member("kind", ending.kind);
  if (ending.kind == "error") {
    out.member("number", ending.number);
    put_text(out, "message", ending.message);
    out.member("name", ending.name);
    put_text(out, "cause", ending.cause);
  }
  out.close_object();
}

void put_document(JsonWriter& out, const RunReport& report) {
  out.open_object();
  out.member("format", "vantrel-report");
  out.member("format_version", kReportFormatVersion);
  out.key("program");
  out.open_object();
  out.member("name", report.program_name);
  out.member("version", report.program_version);
  out.close_object();
  out.member("started", report.started);
  out.member("ended", report.ended);
  put_texts(out, "command_line", report.command_line);
  put_settings(out, report.settings);
  put_drive(out, report.drive);
  put_system(out, report.system);
  if (report.host_name) {
    out.key("host");
    out.open_object();
    put_text(out, "name", *report.host_name);
    out.close_object();
  }
  put_tests(out, report.tests);
  put_totals(out, report.sequential_total, report.random_total, report.overall_total);
  put_runs(out, report.runs);
  put_ending(out, report.ending);
  out.close_object();
}

}  // namespace

std::string json_report(const RunReport& report) {
  // Every outside text is made UTF-8 as it is written; a text that still
  // is not would be written with U+FFFD rather than fail the report.
  JsonWriter counter(nullptr);
  put_document(counter, report);
  std::string text;
  text.reserve(counter.size() + 1);
  JsonWriter writer(&text);
  put_document(writer, report);
  text += '\n';
  return text;
}
