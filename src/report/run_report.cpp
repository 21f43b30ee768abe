/*
 * Builds the report's data from the measures of finished runs. Each run first becomes a ReportRun
 * through report_run, and make_run_report then combines the runs into one list of tests and three
 * totals. One run is copied as it stands; several are matched by test name and reduced to a
 * representative run with the median time and the spread. Latency is filled in last, since the
 * merged histograms must replace the percentiles that the combined tests took over from a single
 * run.
 */
#include "report/run_report.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "base/error_number.h"
#include "workload/pass_table.h"

namespace {

double seconds_of(std::int64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; }

std::optional<ReportTotal> total_of(const TotalMeasure& total) {
  // A total that did not run stays absent instead of showing as zero seconds, and combined_total
  // leaves it out of the spread.
  if (!total.ran) return std::nullopt;
  ReportTotal result;
  result.seconds_shown = total.seconds_shown;
  result.seconds = seconds_of(total.nanoseconds);
  return result;
}

ReportPass test_of(const PassMeasure& measure) {
  const PassRow& row = pass_row(measure.kind);
  ReportPass test;
  test.name = row.report_name;
  test.group = group_row(row.group).report_name;
  test.seconds_shown = measure.seconds_shown;
  test.seconds = seconds_of(measure.nanoseconds);
  test.records = measure.records;
  test.bytes = measure.transfers.bytes;
  test.reads = measure.transfers.reads;
  test.writes = measure.transfers.writes;
  test.positionings = measure.transfers.positionings;
  // A run's percentiles; the report's test gets the buckets of every run
  // (add_merged_latency).
  if (measure.latency != nullptr) test.latency = latency_percentiles(*measure.latency);
  if (measure.timeline != nullptr) test.timeline = report_timeline(*measure.timeline);
  return test;
}

ReportEnding ending_of(const RunEnding& ending) {
  switch (ending.kind) {
    case EndKind::kComplete: return {"complete", 0, "", "", ""};
    case EndKind::kBreak: return {"break", 0, "", "", ""};
    case EndKind::kError:
    // An ending of kNone is reported as an error too, with whatever number it carries.
    case EndKind::kNone: break;
  }
  const auto number = static_cast<ErrorNumber>(ending.error_number);
  // The values are matched to ReportEnding by position: kind, number, message, name, cause.
  // Reordering that struct's fields would silently swap the texts.
  return {"error", ending.error_number, ending.message, error_message(number), ending.cause};
}

ReportRun run_of_measures(const RunMeasures& measures) {
  ReportRun run;
  run.tests.reserve(static_cast<std::size_t>(measures.test_count));  // each run is kept
  for (int i = 0; i < measures.test_count; ++i) run.tests.push_back(test_of(measures.tests[i]));
  run.sequential_total = total_of(measures.sequential);
  run.random_total = total_of(measures.random);
  run.overall_total = total_of(measures.overall);
  return run;
}

// A test or a total over the runs that have it: the figures of the run
// whose time is the median (the faster of the middle two for an even
// count), with the median time and the spread.
template <typename Item>
Item combined(std::vector<const Item*> items) {
  std::vector<double> seconds;
  for (const Item* item : items) seconds.push_back(item->seconds);
  const RunSpread spread = spread_of(seconds);
  // A stable sort keeps equal times in run order, so a tie is settled by the order of the runs and
  // the result is repeatable.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item* a, const Item* b) { return a->seconds < b->seconds; });
  // For times 4, 1, 3, 2 the sorted order is 1, 2, 3, 4 and index (4 - 1) / 2 = 1 picks the run of
  // 2 seconds. Its records, bytes and seconds_shown are kept, while `seconds` becomes the median,
  // 2.5.
  Item result = *items[(items.size() - 1) / 2];
  result.seconds = spread.median;
  result.spread = spread;
  return result;
}

std::optional<ReportTotal> combined_total(const std::vector<ReportRun>& runs,
                                          std::optional<ReportTotal> ReportRun::*total) {
  std::vector<const ReportTotal*> items;
  for (const ReportRun& run : runs) {
    // The pointers reach into `runs`, which must stay unchanged until combined has made its copy.
    if (run.*total) items.push_back(&*(run.*total));
  }
  if (items.empty()) return std::nullopt;
  return combined(items);
}

// The tests in the order the runs made them: the first run's, then any
// that only a later run finished.
std::vector<std::string> test_order(const std::vector<ReportRun>& runs) {
  std::vector<std::string> names;
  for (const ReportRun& run : runs) {
    for (const ReportPass& test : run.tests) {
      if (std::find(names.begin(), names.end(), test.name) == names.end()) names.push_back(test.name);
    }
  }
  return names;
}

void combine_runs(RunReport& report) {
  const std::vector<ReportRun>& runs = report.runs;
  if (runs.size() == 1) {
    // A lone run is copied without a spread, which is how the text functions know to leave out the
    // deviation and the range.
    report.tests = runs[0].tests;
    report.sequential_total = runs[0].sequential_total;
    report.random_total = runs[0].random_total;
    report.overall_total = runs[0].overall_total;
    return;
  }
  for (const std::string& name : test_order(runs)) {
    std::vector<const ReportPass*> items;
    for (const ReportRun& run : runs) {
      for (const ReportPass& test : run.tests) {
        // A test that some run did not finish simply has fewer items, so its spread may count
        // fewer runs than the report holds.
        if (test.name == name) items.push_back(&test);
      }
    }
    ReportPass test = combined(items);
    // A stop in any run shows in the spread: the combined test says so.
    for (const ReportPass* item : items) test.suspended = test.suspended || item->suspended;
    // Growing report.tests leaves `items` valid, because those pointers go into report.runs.
    report.tests.push_back(test);
  }
  report.sequential_total = combined_total(runs, &ReportRun::sequential_total);
  report.random_total = combined_total(runs, &ReportRun::random_total);
  report.overall_total = combined_total(runs, &ReportRun::overall_total);
}

}  // namespace

// The table's names are literals, so their text ends in a null.
const char* test_name(PassKind kind) { return pass_row(kind).report_name.data(); }

double setting_value(float value) {
  char text[32];
  // One character is held back for the null that strtod needs and to_chars does not write.
  const auto result = std::to_chars(text, text + sizeof text - 1, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

ReportRun report_run(const RunMeasures& measures) { return run_of_measures(measures); }

// Each test's latency from `merged`, the histograms of all the runs of its
// kind, with their buckets.
void add_merged_latency(RunReport& report, const PassHistograms& merged) {
  for (int k = 0; k < kPassKindCount; ++k) {
    const auto kind = static_cast<PassKind>(k);
    for (ReportPass& test : report.tests) {
      // A test without latency is left without it. The others trade the percentiles of their
      // representative run for those of all counted runs.
      if (test.name == test_name(kind) && test.latency) {
        test.latency = latency_summary(merged[static_cast<std::size_t>(k)]);
      }
    }
  }
}

// The fields `runs` and `warmup` of the report's settings are not set here and keep their defaults
// of 1 and 0, with which runs_phrase returns empty text.
RunReport make_run_report(const RunSettings& settings, std::vector<ReportRun> runs,
                          const RunEnding& ending, const PassHistograms* merged) {
  RunReport report;
  report.settings.drive = settings.drive_letter;
  report.settings.record_count = setting_value(settings.record_count);
  report.settings.sample_size = setting_value(settings.sample_size);
  report.settings.record_length = setting_value(settings.record_length);
  // An empty mode means both kinds of test and is stored as "B", so readers of the report need not
  // handle an empty value.
  report.settings.test_mode = settings.test_mode.empty() ? "B" : settings.test_mode;
  report.settings.cold = settings.cold;
  report.settings.write_through = settings.write_through;
  report.settings.latency = settings.latency;
  report.runs = std::move(runs);
  if (!report.runs.empty()) combine_runs(report);
  if (merged != nullptr) add_merged_latency(report, *merged);
  report.ending = ending_of(ending);
  return report;
}

RunReport make_run_report(const RunSettings& settings, const RunMeasures& measures,
                          const RunEnding& ending) {
  RunReport report =
      make_run_report(settings, std::vector<ReportRun>{report_run(measures)}, ending, nullptr);
  // With one run, report.tests is a copy of its tests in the order of the measures, so index i
  // names the same test in both. The entry in report.runs keeps its percentiles from test_of; just
  // the combined test gets the full summary.
  for (int i = 0; i < measures.test_count && i < static_cast<int>(report.tests.size()); ++i) {
    const LatencyHistogram* latency = measures.tests[static_cast<std::size_t>(i)].latency;
    if (latency != nullptr) report.tests[static_cast<std::size_t>(i)].latency = latency_summary(*latency);
  }
  return report;
}
