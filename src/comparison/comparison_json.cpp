/*
 * Turns a finished Comparison into one JSON document, built whole in memory and then dumped as
 * text. Each row lists its results in the order of the reports, so a reader pairs the two by
 * index. A missing result, ratio or rate is written as null, while the median's key is left out
 * when no median was taken. The ordered JSON type keeps the keys as inserted.
 */
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "base/version.h"
#include "comparison/comparison_writers.h"

namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// A whole setting as an integer (10000, not 10000.0); others as they are.
Json setting_number(double value) {
  // Below 9e15 a double holds whole numbers exactly and the cast fits 64 bits. Infinity passes the
  // first test but fails the second, NaN fails the first, and the library dumps both as null.
  if (std::trunc(value) == value && std::fabs(value) < 9e15) {
    return Json(static_cast<std::int64_t>(value));
  }
  return Json(value);
}

Json report_json(const SavedReport& report) {
  return Json{
      {"file", report.file},
      {"drive", {{"letter", report.drive}, {"directory", or_null(report.directory)}}},
      {"cache", cache_setting(report)},
      {"settings",
       {{"record_count", setting_number(report.record_count)},
        {"sample_size", setting_number(report.sample_size)},
        {"test_mode", report.test_mode},
        {"cold", report.cold},
        {"write_through", report.write_through}}},
      {"runs", report.runs},
      {"ending", report.ending},
  };
}

// With three reports or more: "median": the ratio to the median and
// whether it is an outlier (null where none was taken).
Json result_json(const std::optional<SavedResult>& result, const std::optional<RatioToFirst>& ratio,
                 const std::optional<RatioToMedian>* to_median) {
  if (!result) return nullptr;
  Json json{
      {"seconds", result->seconds},
      {"seconds_min", result->seconds_min},
      {"seconds_max", result->seconds_max},
      {"seconds_stddev", result->seconds_stddev},
      {"runs", result->runs},
      {"mib_per_second", or_null(saved_mib_per_second(*result))},
  };
  json["ratio"] = ratio ? Json{{"speedup", ratio->speedup},
                               {"speedup_stddev", ratio->speedup_stddev},
                               {"within_noise", ratio->within_noise}}
                        : Json(nullptr);
  // The pointer tells two cases apart: null leaves the key out, while a pointer to an empty
  // optional writes "median": null.
  if (to_median) {
    json["median"] = *to_median ? Json{{"ratio", (*to_median)->ratio}, {"outlier", (*to_median)->outlier}}
                                : Json(nullptr);
  }
  return json;
}

}  // namespace

std::string comparison_json(const Comparison& comparison) {
  Json reports = Json::array();
  for (const SavedReport& report : comparison.reports) reports.push_back(report_json(report));
  Json rows = Json::array();
  for (const ComparedRow& row : comparison.rows) {
    Json results = Json::array();
    for (std::size_t i = 0; i < row.results.size(); ++i) {
      // to_median stays empty unless a median was taken, so it can't be indexed without this test.
      results.push_back(result_json(row.results[i], row.ratios[i],
                                    row.to_median.empty() ? nullptr : &row.to_median[i]));
    }
    rows.push_back(Json{{"name", row.name}, {"total", row.total}, {"results", results}});
  }
  const Json document{
      {"format", "vantrel-comparison"},
      {"format_version", 1},
      {"program", {{"name", "Vantrel"}, {"version", kProgramVersion}}},
      {"reports", reports},
      {"notes", comparison.notes},
      {"outlier_ratio", comparison.against_median ? Json(comparison.outlier_ratio) : Json(nullptr)},
      {"rows", rows},
  };
  // Without the replace handler, dump throws on text that isn't valid UTF-8; here the bad bytes
  // become U+FFFD.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
