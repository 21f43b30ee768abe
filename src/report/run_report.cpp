#include "report/run_report.h"

#include <charconv>
#include <cstdlib>

#include "base/error_number.h"

namespace {

struct TestLabel {
  const char* name;
  const char* group;
};

// By TestKind: the screen's labels without their colons and blanks.
constexpr TestLabel kTestLabels[kTestKindCount] = {
    {"Sequential write", "sequential"},
    {"Sequential read", "sequential"},
    {"Random file Creation", "random"},
    {"Stepping-by-1", "random"},
    {"Stepping-by-10", "random"},
    {"Write-by-10", "random"},
    {"Crescendo Read", "random"},
    {"Butterfly Read", "random"},
    {"Random Read/Write", "random"},
};

double seconds_of(std::int64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; }

std::optional<ReportTotal> total_of(const TotalMeasure& total) {
  if (!total.ran) return std::nullopt;
  return ReportTotal{total.seconds_shown, seconds_of(total.nanoseconds)};
}

ReportTest test_of(const TestMeasure& measure) {
  const TestLabel& label = kTestLabels[static_cast<int>(measure.kind)];
  ReportTest test;
  test.name = label.name;
  test.group = label.group;
  test.seconds_shown = measure.seconds_shown;
  test.seconds = seconds_of(measure.nanoseconds);
  test.records = measure.records;
  test.bytes = measure.transfers.bytes;
  test.reads = measure.transfers.reads;
  test.writes = measure.transfers.writes;
  test.positionings = measure.transfers.positionings;
  if (measure.latency != nullptr) test.latency = latency_summary(*measure.latency);
  return test;
}

ReportEnding ending_of(const RunEnding& ending) {
  switch (ending.kind) {
    case EndKind::kComplete: return {"complete", 0, "", ""};
    case EndKind::kBreak: return {"break", 0, "", ""};
    case EndKind::kError:
    case EndKind::kNone: break;
  }
  const auto number = static_cast<ErrorNumber>(ending.error_number);
  return {"error", ending.error_number, ending.message, error_message(number)};
}

}  // namespace

const char* test_name(TestKind kind) { return kTestLabels[static_cast<int>(kind)].name; }

double setting_value(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text - 1, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

RunReport make_run_report(const RunSettings& settings, const RunMeasures& measures,
                          const RunEnding& ending) {
  RunReport report;
  report.settings.drive = settings.drive_letter;
  report.settings.record_count = setting_value(settings.record_count);
  report.settings.sample_size = setting_value(settings.sample_size);
  report.settings.record_length = setting_value(settings.record_length);
  report.settings.test_mode = settings.test_mode.empty() ? "B" : settings.test_mode;
  report.settings.cold = settings.cold;
  report.settings.write_through = settings.write_through;
  report.settings.latency = settings.latency;
  for (int i = 0; i < measures.test_count; ++i) report.tests.push_back(test_of(measures.tests[i]));
  report.sequential_total = total_of(measures.sequential);
  report.random_total = total_of(measures.random);
  report.overall_total = total_of(measures.overall);
  report.ending = ending_of(ending);
  return report;
}
