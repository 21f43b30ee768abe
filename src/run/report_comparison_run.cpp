#include "run/report_comparison_run.h"

#include <string>
#include <utility>
#include <vector>

#include "host/report_files.h"
#include "host/whole_files.h"
#include "report/comparison_writers.h"
#include "report/report_comparison.h"
#include "report/saved_report.h"
#include "run/user_message.h"

namespace {

constexpr int kBadInputStatus = 2;
constexpr int kUnwrittenStatus = 1;

std::string comparison_text(ExportFormat format, const Comparison& comparison) {
  switch (format) {
    case ExportFormat::kJson: return comparison_json(comparison);
    case ExportFormat::kCsv: return comparison_csv(comparison);
    case ExportFormat::kMarkdown: return comparison_markdown(comparison);
    case ExportFormat::kHtml: return comparison_html(comparison);
  }
  return "";
}

int refuse(const std::string& problem) {
  tell_user("--compare: " + problem);
  return kBadInputStatus;
}

}  // namespace

int compare_saved_reports(const CommandWords& words) {
  if (words.compare_files.size() < 2) {
    return refuse(words.compare_files.empty() ? "no report named; it compares two or more"
                                              : "only " + words.compare_files[0] +
                                                    " named; it compares two reports or more");
  }
  for (const ExportTarget& target : words.exports) {
    const std::string problem = report_file_problem(target.file);
    if (!problem.empty()) {
      tell_user(std::string(export_option_name(target.format)) + ": " + problem);
      return kBadInputStatus;
    }
  }
  std::vector<SavedReport> reports;
  for (const std::string& file : words.compare_files) {
    std::string text;
    if (const std::string problem = read_whole_file(file, text); !problem.empty()) {
      return refuse("cannot read " + file + ": " + problem);
    }
    SavedReport& report = reports.emplace_back();
    if (const std::string problem = read_saved_report(text, file, report); !problem.empty()) {
      return refuse(file + " " + problem);
    }
  }
  const Comparison comparison = compare_reports(std::move(reports));
  int status = 0;
  if (const std::string failure = write_report_file("-", comparison_markdown(comparison));
      !failure.empty()) {
    tell_user("--compare: could not write to standard output: " + failure);
    status = kUnwrittenStatus;
  }
  for (const ExportTarget& target : words.exports) {
    const std::string failure =
        write_report_file(target.file, comparison_text(target.format, comparison));
    if (!failure.empty()) {
      tell_user(std::string(export_option_name(target.format)) + ": could not write " +
                target.file + ": " + failure);
      status = kUnwrittenStatus;
    }
  }
  return status;
}
