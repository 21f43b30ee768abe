// The reading of a saved report over arbitrary text: it gives a report or a
// reason, never throws. A report that reads is compared with itself: every
// ratio that exists is 1, and every writer's output holds together (the
// JSON parses again, the page fetches nothing).
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "comparison/comparison_writers.h"
#include "comparison/report_comparison.h"
#include "comparison/saved_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SavedReport report;
  const std::string problem = read_saved_report(text, "fuzz.json", report);
  if (!problem.empty()) return 0;
  const Comparison comparison = compare_reports({report, report});
  for (const ComparedRow& row : comparison.rows) {
    if (row.results.size() != 2 || row.ratios.size() != 2 || row.ratios[0]) std::abort();
    if (row.ratios[1] && row.ratios[1]->speedup != 1) std::abort();
  }
  if (!nlohmann::json::accept(comparison_json(comparison))) std::abort();
  const std::string html = comparison_html(comparison);
  if (html.find("<script") != std::string::npos) std::abort();
  comparison_markdown(comparison);
  comparison_csv(comparison);
  return 0;
}
