#include "report/json_report.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "report/report_rates.h"

namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// A whole setting as an integer (10000, not 10000.0); others as they are.
Json setting_number(double value) {
  if (std::trunc(value) == value && std::fabs(value) < 9e15) {
    return Json(static_cast<std::int64_t>(value));
  }
  return Json(value);
}

Json total_json(const std::optional<ReportTotal>& total) {
  if (!total) return nullptr;
  return Json{{"seconds_shown", total->seconds_shown}, {"seconds", total->seconds}};
}

Json test_json(const ReportTest& test) {
  return Json{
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
  };
}

Json drive_json(const DriveFacts& drive) {
  return Json{
      {"letter", or_null(drive.letter)},
      {"directory", or_null(drive.directory)},
      {"file_system", or_null(drive.file_system)},
      {"mount_point", or_null(drive.mount_point)},
      {"mount_source", or_null(drive.mount_source)},
      {"mount_options", or_null(drive.mount_options)},
      {"mount_super_options", or_null(drive.mount_super_options)},
      {"free_bytes", or_null(drive.free_bytes)},
      {"device_model", or_null(drive.device_model)},
      {"rotational", or_null(drive.rotational)},
  };
}

Json ending_json(const ReportEnding& ending) {
  Json json{{"kind", ending.kind}};
  if (ending.kind == "error") {
    json["number"] = ending.number;
    json["message"] = ending.message;
    json["name"] = ending.name;
  }
  return json;
}

}  // namespace

std::string json_report(const RunReport& report) {
  const ReportSettings& settings = report.settings;
  Json tests = Json::array();
  for (const ReportTest& test : report.tests) tests.push_back(test_json(test));
  const Json document{
      {"format", "vantrel-report"},
      {"format_version", 1},
      {"program", {{"name", report.program_name}, {"version", report.program_version}}},
      {"started", report.started},
      {"ended", report.ended},
      {"command_line", report.command_line},
      {"settings",
       {{"drive", settings.drive},
        {"record_count", setting_number(settings.record_count)},
        {"sample_size", setting_number(settings.sample_size)},
        {"record_length", setting_number(settings.record_length)},
        {"test_mode", settings.test_mode}}},
      {"drive", drive_json(report.drive)},
      {"system", {{"kernel", report.system.kernel}, {"machine", report.system.machine}}},
      {"tests", tests},
      {"totals",
       {{"sequential", total_json(report.sequential_total)},
        {"random", total_json(report.random_total)},
        {"overall", total_json(report.overall_total)}}},
      {"ending", ending_json(report.ending)},
  };
  // Text that is not UTF-8 (a directory name, the drive typed at the
  // prompt) is written with the replacement character instead of failing.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
