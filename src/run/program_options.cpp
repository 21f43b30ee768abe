/*
 * Holds a constant table in which each row describes one "--" option and carries a small function
 * that stores its effect in CommandWords. A row is looked up by name, its text is turned into a
 * number by count_value or decimal_value where the kind calls for one, and the result goes to the
 * row's `take`. The parsers and value_problem read the same bounds from the row, so a check and
 * its refusal text cannot disagree. Nothing here changes after the build; what was given on the
 * command line lives in the caller's CommandWords.
 */
#include "run/program_options.h"

#include <charconv>

namespace {

using Values = std::span<const std::string>;

// Reads file[0] unchecked, so `take` must be called with at least one value. Targets are appended,
// which keeps the order given; the reports are later written in that order, each prepared file
// matched to its target by index.
void take_export(CommandWords& words, ExportFormat format, Values file) {
  words.exports.push_back({format, file[0]});
}

// Fields left out of a row take the defaults of ProgramOption: no value, usable anywhere, not
// repeatable. The table is constexpr so that needs_are_rows can check it during the build, and the
// lambdas capture nothing because `take` is a plain function pointer.
constexpr ProgramOption kOptions[] = {
    {.name = export_option_name(ExportFormat::kJson),
     .value = OptionValue::kFile,
     .value_name = "FILE",
     .help = "a JSON report of the run (FILE - is standard output)",
     .take = [](CommandWords& w, Values file, double) { take_export(w, ExportFormat::kJson, file); }},
    {.name = export_option_name(ExportFormat::kCsv),
     .value = OptionValue::kFile,
     .value_name = "FILE",
     .help = "a CSV report: a row per test and per total",
     .take = [](CommandWords& w, Values file, double) { take_export(w, ExportFormat::kCsv, file); }},
    {.name = export_option_name(ExportFormat::kMarkdown),
     .value = OptionValue::kFile,
     .value_name = "FILE",
     .help = "a Markdown table of the tests",
     .take = [](CommandWords& w, Values file, double) { take_export(w, ExportFormat::kMarkdown, file); }},
    {.name = export_option_name(ExportFormat::kHtml),
     .value = OptionValue::kFile,
     .value_name = "FILE",
     .help = "a self-contained HTML page with a chart of the rates",
     .take = [](CommandWords& w, Values file, double) { take_export(w, ExportFormat::kHtml, file); }},
    {.name = "--quiet",
     .use = OptionUse::kRun,
     .help = "no screen, no stream, no bell: only the reports and\n"
             "the exit status; the drive must be given with /D:",
     .take = [](CommandWords& w, Values, double) { w.quiet = true; }},
    {.name = "--cold",
     .use = OptionUse::kRun,
     .help = "the test file's cached pages dropped before each test,\n"
             "records read without read-ahead",
     .take = [](CommandWords& w, Values, double) { w.cold = true; }},
    {.name = "--write-through",
     .use = OptionUse::kRun,
     .help = "O_DSYNC: every write of the file waits for the drive",
     .take = [](CommandWords& w, Values, double) { w.write_through = true; }},
    {.name = "--latency",
     .use = OptionUse::kRun,
     .help = "each operation timed; the reports give the percentiles",
     .take = [](CommandWords& w, Values, double) { w.latency = true; }},
    {.name = "--timeline",
     .use = OptionUse::kRun,
     .help = "each test's operations in time slices: the reports\n"
             "give each slice's rate and greatest time",
     .take = [](CommandWords& w, Values, double) { w.timeline = true; }},
    {.name = export_option_name(ExportFormat::kTimelineCsv),
     .value = OptionValue::kFile,
     .value_name = "FILE",
     .use = OptionUse::kRun,
     .needs = "--timeline",
     .help = "a CSV row per slice of each test's timeline",
     .take = [](CommandWords& w, Values file, double) { take_export(w, ExportFormat::kTimelineCsv, file); }},
    {.name = "--host-name",
     .value = OptionValue::kName,
     .value_name = "NAME",
     .use = OptionUse::kRun,
     .help = "the host's name in the JSON report (host.name)",
     .take = [](CommandWords& w, Values name, double) { w.host_name = name[0]; }},
    {.name = "--runs",
     .value = OptionValue::kCount,
     .value_name = "N",
     .lowest = 1,
     .highest = 1000,
     .use = OptionUse::kRun,
     .help = "the whole run N times (1 to 1000); the reports give\n"
             "each test's median and spread",
     .take =
         [](CommandWords& w, Values, double n) {
           w.runs = static_cast<int>(n);
           // Kept apart from the number, since "--runs 1" must still count as given.
           w.runs_given = true;
         }},
    {.name = "--warmup",
     .value = OptionValue::kCount,
     .value_name = "K",
     .lowest = 0,
     .highest = 100,
     .use = OptionUse::kRun,
     .help = "K runs first (0 to 100) that no report counts",
     .take =
         [](CommandWords& w, Values, double k) {
           w.warmup = static_cast<int>(k);
           w.warmup_given = true;
         }},
    {.name = "--compare",
     .value = OptionValue::kFiles,
     .value_name = "FILE...",
     .help = "no run: two or more saved JSON reports side by side in\n"
             "a Markdown table, each against the first",
     .take =
         [](CommandWords& w, Values files, double) {
           w.compare = true;
           // Appended in the order written, because the first file is the one the later reports
           // are measured against.
           w.compare_files.insert(w.compare_files.end(), files.begin(), files.end());
         }},
    {.name = "--outlier-ratio",
     .value = OptionValue::kNumber,
     .value_name = "R",
     .lowest = 1,
     .highest = 100,
     .use = OptionUse::kComparison,
     .help = "with --compare: the outliers' ratio to the median\n"
             "(1 to 100, default 1.5)",
     .take = [](CommandWords& w, Values, double r) { w.outlier_ratio = r; }},
    {.name = "--fail-slower",
     .value = OptionValue::kPercent,
     .value_name = "PERCENT",
     .lowest = 0,
     .highest = 1000,
     .use = OptionUse::kComparison,
     .help = "with --compare: status 1 when a later report is slower\n"
             "than the first by more than PERCENT (0 to 1000)",
     .take = [](CommandWords& w, Values, double percent) { w.fail_slower_percent = percent; }},
    {.name = "--help",
     .repeatable = true,
     .help = "this help",
     .take =
         [](CommandWords& w, Values, double) {
           // The first of --help and --version wins: after "--version --help" the answer stays
           // kVersion.
           if (w.answer == Answer::kNone) w.answer = Answer::kHelp;
         }},
    {.name = "--version",
     .repeatable = true,
     .help = "the version",
     .take =
         [](CommandWords& w, Values, double) {
           if (w.answer == Answer::kNone) w.answer = Answer::kVersion;
         }},
};

// True when every option that needs another names a row of the table.
constexpr bool needs_are_rows() {
  for (const ProgramOption& option : kOptions) {
    if (option.needs == nullptr) continue;
    bool found = false;
    // The string_view makes this compare text; two const char* would compare addresses.
    for (const ProgramOption& other : kOptions) found |= std::string_view(other.name) == option.needs;
    if (!found) return false;
  }
  return true;
}
// A misspelled `needs` stops the build here rather than leaving an option whose requirement can
// never be met.
static_assert(needs_are_rows(), "an option needs one that is not in the table");

}  // namespace

std::span<const ProgramOption> program_options() { return kOptions; }

// Only the exact, whole name matches: "--run" does not find "--runs". The pointer leads into the
// static table, so it stays valid and must not be freed.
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
  // Built for every kind but used only by the three numeric ones; "--warmup" gives " from 0 to
  // 100".
  const std::string bounds =
      " from " + std::to_string(option.lowest) + " to " + std::to_string(option.highest);
  switch (option.value) {
    case OptionValue::kFile: return name + " needs a file name (or - for standard output)";
    case OptionValue::kName: return name + " needs a name";
    case OptionValue::kCount: return name + " needs a whole number" + bounds;
    case OptionValue::kNumber: return name + " needs a number" + bounds;
    case OptionValue::kPercent: return name + " needs a percentage" + bounds;
    // These kinds have no refusal of a single value, so the result is empty.
    case OptionValue::kNone:
    case OptionValue::kFiles: break;
  }
  return "";
}

int count_value(const ProgramOption& option, std::string_view text) {
  // Four digits keep the sum at 9999 or less, so it cannot overflow; a row with a higher `highest`
  // would need this limit raised. Leading zeros count: "0005" is 5, "00005" is refused.
  if (text.empty() || text.size() > 4) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  // Using -1 for failure works only while no row has a negative `lowest`. For --runs, "1000"
  // builds 1, 10, 100, 1000 and passes, while "1001" gives -1.
  return value >= option.lowest && value <= option.highest ? value : -1;
}

double decimal_value(const ProgramOption& option, std::string_view text) {
  // Drops one sign only: "5%" becomes "5", but "5%%" still holds a "%" and fails in the loop
  // below.
  if (option.value == OptionValue::kPercent && text.ends_with('%')) text.remove_suffix(1);
  int digits = 0;
  int points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      // Refuses signs, exponents and words such as "inf" or "nan", which from_chars could
      // otherwise accept.
      return -1;
    }
  }
  // Refuses "", "." and "1.2.3", while ".5" and "5." pass. What is left is a short plain decimal
  // that from_chars reads whole, so its result is not checked.
  if (digits == 0 || points > 1 || text.size() > 16) return -1;
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  // The bounds are compared as doubles and are inclusive: for --outlier-ratio, "1" and "100" pass,
  // "0.99" and "100.5" give -1.
  return value >= option.lowest && value <= option.highest ? value : -1;
}
