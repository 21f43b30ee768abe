#include "report/json_report.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "report/outside_text.h"
#include "report/timeline_report.h"
#include "report/report_rates.h"

namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// A text from outside the program under `key`: as well-formed UTF-8 (a byte
// that is not UTF-8 as U+FFFD), and when that lost a byte, its exact bytes
// percent-encoded under `key` + "_bytes" right after it.
void put_text(Json& object, const std::string& key, const std::optional<std::string>& text) {
  if (!text) {
    object[key] = nullptr;
    return;
  }
  object[key] = utf8_or_replacement(*text);
  if (!is_utf8(*text)) object[key + "_bytes"] = percent_encoded(*text);
}

// The same for a list of texts: `key` + "_bytes" holds every one of them
// percent-encoded when any of them is not UTF-8.
void put_texts(Json& object, const std::string& key, const std::vector<std::string>& texts) {
  Json shown = Json::array();
  Json bytes = Json::array();
  bool all_utf8 = true;
  for (const std::string& text : texts) {
    shown.push_back(utf8_or_replacement(text));
    bytes.push_back(percent_encoded(text));
    all_utf8 = all_utf8 && is_utf8(text);
  }
  object[key] = shown;
  if (!all_utf8) object[key + "_bytes"] = bytes;
}

// A whole setting as an integer (10000, not 10000.0); others as they are.
Json setting_number(double value) {
  if (std::trunc(value) == value && std::fabs(value) < 9e15) {
    return Json(static_cast<std::int64_t>(value));
  }
  return Json(value);
}

// The spread over several runs beside a figure's seconds (its median).
void put_spread(Json& json, const std::optional<RunSpread>& spread) {
  if (!spread) return;
  json["seconds_min"] = spread->min;
  json["seconds_max"] = spread->max;
  json["seconds_mean"] = spread->mean;
  json["seconds_stddev"] = spread->stddev;
  json["runs"] = spread->count;
}

Json total_json(const std::optional<ReportTotal>& total) {
  if (!total) return nullptr;
  Json json{{"seconds_shown", total->seconds_shown}, {"seconds", total->seconds}};
  put_spread(json, total->spread);
  return json;
}

Json totals_json(const std::optional<ReportTotal>& sequential,
                 const std::optional<ReportTotal>& random, const std::optional<ReportTotal>& overall) {
  return Json{{"sequential", total_json(sequential)},
              {"random", total_json(random)},
              {"overall", total_json(overall)}};
}

Json device_json(const std::optional<DeviceCounters>& device) {
  if (!device) return nullptr;
  return Json{{"reads", device->reads},
              {"read_bytes", device->read_bytes},
              {"writes", device->writes},
              {"write_bytes", device->write_bytes},
              {"busy_milliseconds", device->busy_milliseconds}};
}

Json process_io_json(const std::optional<ProcessIo>& io) {
  if (!io) return nullptr;
  return Json{{"read_bytes", io->read_bytes}, {"write_bytes", io->write_bytes}};
}

Json rusage_json(const std::optional<ResourceUse>& use) {
  if (!use) return nullptr;
  return Json{{"user_seconds", static_cast<double>(use->user_microseconds) / 1e6},
              {"system_seconds", static_cast<double>(use->system_microseconds) / 1e6},
              {"involuntary_switches", use->involuntary_switches}};
}

Json latency_json(const std::optional<LatencySummary>& latency) {
  if (!latency) return nullptr;
  Json buckets = Json::array();
  for (const LatencyBucket& bucket : latency->buckets) {
    buckets.push_back(Json{{"from", bucket.from}, {"to", bucket.to}, {"count", bucket.count}});
  }
  return Json{{"count", latency->count}, {"min", latency->min},     {"mean", latency->mean},
              {"p50", latency->p50},     {"p90", latency->p90},     {"p99", latency->p99},
              {"p99_9", latency->p99_9}, {"max", latency->max},     {"buckets", buckets}};
}

Json test_json(const ReportPass& test) {
  Json json{
      {"name", test.name},
      {"group", test.group},
      {"seconds_shown", test.seconds_shown},
      {"seconds", test.seconds},
      {"records", test.records},
      {"bytes", test.bytes},
      {"calls", test.calls()},
      {"reads", test.reads},
      {"writes", test.writes},
      {"positionings", test.positionings},
      {"records_per_second", or_null(records_per_second(test))},
      {"mib_per_second", or_null(mib_per_second(test))},
      {"microseconds_per_record", or_null(microseconds_per_record(test))},
      {"device_io", device_json(test.device_io)},
      {"cached_fraction", or_null(test.cached_fraction)},
      {"process_io", process_io_json(test.process_io)},
      {"rusage", rusage_json(test.resource_use)},
      {"suspended", test.suspended},
      {"latency_microseconds", latency_json(test.latency)},
  };
  put_spread(json, test.spread);
  // Only with --timeline, so that a report without it keeps its bytes.
  if (test.timeline) json["timeline"] = timeline_json(*test.timeline);
  return json;
}

Json tests_json(const std::vector<ReportPass>& tests) {
  Json json = Json::array();
  for (const ReportPass& test : tests) json.push_back(test_json(test));
  return json;
}

Json runs_json(const std::vector<ReportRun>& runs) {
  Json json = Json::array();
  for (const ReportRun& run : runs) {
    json.push_back(Json{{"tests", tests_json(run.tests)},
                        {"totals", totals_json(run.sequential_total, run.random_total,
                                               run.overall_total)}});
  }
  return json;
}

Json drive_json(const DriveFacts& drive) {
  Json json = Json::object();
  put_text(json, "letter", drive.letter);
  put_text(json, "directory", drive.directory);
  put_text(json, "file_system", drive.file_system);
  put_text(json, "mount_point", drive.mount_point);
  put_text(json, "mount_source", drive.mount_source);
  put_text(json, "mount_options", drive.mount_options);
  put_text(json, "mount_super_options", drive.mount_super_options);
  json["free_bytes"] = or_null(drive.free_bytes);
  put_text(json, "device_model", drive.device_model);
  json["rotational"] = or_null(drive.rotational);
  json["devices"] = drive.devices.empty() ? Json(nullptr) : Json(drive.devices);
  json["guard"] = or_null(drive.guard);
  return json;
}

Json settings_json(const ReportSettings& settings) {
  Json json = Json::object();
  put_text(json, "drive", settings.drive);
  json["record_count"] = setting_number(settings.record_count);
  json["sample_size"] = setting_number(settings.sample_size);
  json["record_length"] = setting_number(settings.record_length);
  json["test_mode"] = settings.test_mode;
  json["cold"] = settings.cold;
  json["write_through"] = settings.write_through;
  json["latency"] = settings.latency;
  json["runs"] = settings.runs;
  json["warmup"] = settings.warmup;
  return json;
}

Json system_json(const SystemFacts& system) {
  Json json = Json::object();
  put_text(json, "kernel", system.kernel);
  put_text(json, "machine", system.machine);
  return json;
}

Json ending_json(const ReportEnding& ending) {
  Json json{{"kind", ending.kind}};
  if (ending.kind == "error") {
    json["number"] = ending.number;
    put_text(json, "message", ending.message);
    json["name"] = ending.name;
    put_text(json, "cause", ending.cause);
  }
  return json;
}

}  // namespace

std::string json_report(const RunReport& report) {
  Json document{
      {"format", "vantrel-report"},
      {"format_version", kReportFormatVersion},
      {"program", {{"name", report.program_name}, {"version", report.program_version}}},
      {"started", report.started},
      {"ended", report.ended},
  };
  put_texts(document, "command_line", report.command_line);
  document["settings"] = settings_json(report.settings);
  document["drive"] = drive_json(report.drive);
  document["system"] = system_json(report.system);
  if (report.host_name) {
    Json host = Json::object();
    put_text(host, "name", *report.host_name);
    document["host"] = host;
  }
  document["tests"] = tests_json(report.tests);
  document["totals"] =
      totals_json(report.sequential_total, report.random_total, report.overall_total);
  document["runs"] = runs_json(report.runs);
  document["ending"] = ending_json(report.ending);
  // Every outside text was made UTF-8 above; a text that still is not
  // would be written with U+FFFD rather than fail the report.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
