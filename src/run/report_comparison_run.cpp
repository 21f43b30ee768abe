#include "run/report_comparison_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "host/report_files.h"
#include "host/write_fully.h"
#include "host/whole_files.h"
#include "comparison/comparison_gate.h"
#include "comparison/comparison_writers.h"
#include "comparison/report_comparison.h"
#include "comparison/saved_report.h"
#include "run/run_endings.h"
#include "run/user_message.h"

namespace {

constexpr int kBadInputStatus = 2;
constexpr int kUnwrittenStatus = 1;
constexpr int kSlowerStatus = 1;  // --fail-slower: a later report is slower past the threshold

std::string comparison_text(ExportFormat format, const Comparison& comparison) {
  switch (format) {
    case ExportFormat::kJson: return comparison_json(comparison);
    case ExportFormat::kCsv: return comparison_csv(comparison);
    case ExportFormat::kMarkdown: return comparison_markdown(comparison);
    case ExportFormat::kHtml: return comparison_html(comparison);
    case ExportFormat::kTimelineCsv: break;  // refused with --compare
  }
  return "";
}

// True once a signal that ends the program has come.
bool signal_ended() { return ending_signal_waiting() != 0; }

int refuse(const std::string& problem) {
  tell_user("--compare: " + problem);
  return kBadInputStatus;
}

void discard_all(std::vector<ReportFile>& files) {
  for (ReportFile& file : files) discard_report_file(file);
}

// The report of `names` that `file` would replace, or null.
const std::string* compared_report_replaced(const ReportFile& file, const std::vector<std::string>& names) {
  if (!file.replaces) return nullptr;
  for (const std::string& name : names) {
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && st.st_dev == file.device && st.st_ino == file.inode) return &name;
  }
  return nullptr;
}

// Reads and checks every report named; returns empty, or the first problem.
std::string read_reports(const std::vector<std::string>& names, std::vector<SavedReport>& reports) {
  for (const std::string& name : names) {
    std::string text;
    if (const std::string problem = read_whole_file(name, text); !problem.empty()) {
      return "cannot read " + name + ": " + problem;
    }
    SavedReport& report = reports.emplace_back();
    if (const std::string problem = read_saved_report(text, name, report); !problem.empty()) {
      return name + " " + problem;
    }
  }
  return "";
}

// The comparison, its export files prepared into `files`: the exit status.
int compare_into(const CommandWords& words, std::vector<ReportFile>& files) {
  if (words.compare_files.size() < 2) {
    return refuse(words.compare_files.empty() ? "no report named; it compares two or more"
                                              : "only " + words.compare_files[0] +
                                                    " named; it compares two reports or more");
  }
  // The export files are proved first, as before a run, and given up
  // again when a report cannot be compared; none may replace a report
  // compared.
  files.reserve(words.exports.size());
  for (const ExportTarget& target : words.exports) {
    ReportFile& file = files.emplace_back();
    std::string problem = prepare_report_file(target.file, file);
    if (const std::string* compared = compared_report_replaced(file, words.compare_files)) {
      problem = *compared + " is one of the reports compared";
    }
    if (!problem.empty()) {
      discard_report_file(file);
      files.pop_back();
      discard_all(files);
      tell_user(std::string(export_option_name(target.format)) + ": " + problem);
      return kBadInputStatus;
    }
  }
  std::vector<SavedReport> reports;
  if (const std::string problem = read_reports(words.compare_files, reports);
      !problem.empty() && !signal_ended()) {
    discard_all(files);
    return refuse(problem);
  }
  if (signal_ended()) {
    discard_all(files);
    return kUnwrittenStatus;
  }
  const Comparison comparison = compare_reports(std::move(reports), words.outlier_ratio);
  int status = 0;
  if (reports_on_standard_output(words)) {
    // Standard output holds the reports alone; the table goes beside them.
    // A reader gone (| head) is no failure, as for the stream of a run.
    const std::string table = comparison_markdown(comparison);
    if (!write_fully(STDERR_FILENO, table.data(), table.size()) && errno != EPIPE) {
      status = kUnwrittenStatus;
    }
  } else {
    ReportFile standard_output;
    prepare_report_file("-", standard_output);
    if (const std::string failure = write_report_file(standard_output, comparison_markdown(comparison));
        !failure.empty()) {
      tell_user("--compare: could not write to standard output: " + failure);
      status = kUnwrittenStatus;
    }
  }
  // As after a run: a signal that ends the program lets the export being
  // written finish or be given up, and no further one is begun.
  ReportCalls calls;
  calls.ended = signal_ended;
  calls.tell = [](const std::string& line) { tell_user(line); };
  for (std::size_t i = 0; i < files.size() && !signal_ended(); ++i) {
    const ExportTarget& target = words.exports[i];
    const std::string failure =
        write_report_file(files[i], comparison_text(target.format, comparison), calls);
    if (files[i].given_up) break;
    if (!failure.empty()) {
      tell_user(std::string(export_option_name(target.format)) + ": could not write " +
                target.file + ": " + failure);
      status = kUnwrittenStatus;
    }
  }
  discard_all(files);
  if (words.fail_slower_percent) {
    const double percent = *words.fail_slower_percent;
    const std::vector<SlowerResult> slower = results_slower_than_first(comparison, percent);
    for (const SlowerResult& result : slower) tell_user(slower_line(result, comparison, percent));
    if (!slower.empty()) status = kSlowerStatus;
  }
  return status;
}

}  // namespace

int compare_saved_reports(const CommandWords& words) {
  std::vector<ReportFile> files;
  try {
    return compare_into(words, files);
  } catch (const std::bad_alloc&) {
    // The exports not yet written are given up, their temporary files
    // removed.
    discard_all(files);
    tell_out_of_memory();
    return kUnwrittenStatus;
  }
}
