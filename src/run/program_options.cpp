#include "run/program_options.h"

#include <charconv>

namespace {

using Values = std::span<const std::string>;

void take_export(CommandWords& words, ExportFormat format, Values file) {
  words.exports.push_back({format, file[0]});
}

constexpr ProgramOption kOptions[] = {
    {export_option_name(ExportFormat::kJson), OptionValue::kFile, "FILE", 0, 0, OptionUse::kAnywhere, false,
     "a JSON report of the run (FILE - is standard output)",
     [](CommandWords& w, Values file, double) { take_export(w, ExportFormat::kJson, file); }},
    {export_option_name(ExportFormat::kCsv), OptionValue::kFile, "FILE", 0, 0, OptionUse::kAnywhere, false,
     "a CSV report: a row per test and per total",
     [](CommandWords& w, Values file, double) { take_export(w, ExportFormat::kCsv, file); }},
    {export_option_name(ExportFormat::kMarkdown), OptionValue::kFile, "FILE", 0, 0, OptionUse::kAnywhere, false,
     "a Markdown table of the tests",
     [](CommandWords& w, Values file, double) { take_export(w, ExportFormat::kMarkdown, file); }},
    {export_option_name(ExportFormat::kHtml), OptionValue::kFile, "FILE", 0, 0, OptionUse::kAnywhere, false,
     "a self-contained HTML page with a chart of the rates",
     [](CommandWords& w, Values file, double) { take_export(w, ExportFormat::kHtml, file); }},
    {"--cold", OptionValue::kNone, "", 0, 0, OptionUse::kRun, false,
     "the test file's cached pages dropped before each test,\n"
     "records read without read-ahead",
     [](CommandWords& w, Values, double) { w.cold = true; }},
    {"--write-through", OptionValue::kNone, "", 0, 0, OptionUse::kRun, false,
     "O_DSYNC: every write of the file waits for the drive",
     [](CommandWords& w, Values, double) { w.write_through = true; }},
    {"--latency", OptionValue::kNone, "", 0, 0, OptionUse::kRun, false,
     "each operation timed; the reports give the percentiles",
     [](CommandWords& w, Values, double) { w.latency = true; }},
    {"--runs", OptionValue::kCount, "N", 1, 1000, OptionUse::kRun, false,
     "the whole run N times (1 to 1000); the reports give\n"
     "each test's median and spread",
     [](CommandWords& w, Values, double n) { 
       w.runs = static_cast<int>(n);
       w.runs_given = true;
     }},
    {"--warmup", OptionValue::kCount, "K", 0, 100, OptionUse::kRun, false,
     "K runs first (0 to 100) that no report counts",
     [](CommandWords& w, Values, double k) { 
       w.warmup = static_cast<int>(k);
       w.warmup_given = true;
     }},
    {"--compare", OptionValue::kFiles, "FILE...", 0, 0, OptionUse::kAnywhere, false,
     "no run: two or more saved JSON reports side by side in\n"
     "a Markdown table, each against the first",
     [](CommandWords& w, Values files, double) {
       w.compare = true;
       w.compare_files.insert(w.compare_files.end(), files.begin(), files.end());
     }},
    {"--help", OptionValue::kNone, "", 0, 0, OptionUse::kAnywhere, true, "this help",
     [](CommandWords& w, Values, double) {
       if (w.answer == Answer::kNone) w.answer = Answer::kHelp;
     }},
    {"--version", OptionValue::kNone, "", 0, 0, OptionUse::kAnywhere, true, "the version",
     [](CommandWords& w, Values, double) {
       if (w.answer == Answer::kNone) w.answer = Answer::kVersion;
     }},
};

}  // namespace

std::span<const ProgramOption> program_options() { return kOptions; }

const ProgramOption* program_option_named(std::string_view name) {
  for (const ProgramOption& option : kOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

std::string option_heading(const ProgramOption& option) {
  std::string heading = option.name;
  if (*option.value_name != '\0') heading += std::string(" ") + option.value_name;
  return heading;
}

std::string value_problem(const ProgramOption& option) {
  const std::string name = option.name;
  const std::string bounds =
      " from " + std::to_string(option.lowest) + " to " + std::to_string(option.highest);
  switch (option.value) {
    case OptionValue::kFile: return name + " needs a file name (or - for standard output)";
    case OptionValue::kCount: return name + " needs a whole number" + bounds;
    case OptionValue::kPercent: return name + " needs a percentage" + bounds;
    case OptionValue::kNone:
    case OptionValue::kFiles: break;
  }
  return "";
}

int count_value(const ProgramOption& option, std::string_view text) {
  if (text.empty() || text.size() > 4) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value >= option.lowest && value <= option.highest ? value : -1;
}

double percent_value(const ProgramOption& option, std::string_view text) {
  if (text.ends_with('%')) text.remove_suffix(1);
  int digits = 0;
  int points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return -1;
    }
  }
  if (digits == 0 || points > 1 || text.size() > 16) return -1;
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value >= option.lowest && value <= option.highest ? value : -1;
}
