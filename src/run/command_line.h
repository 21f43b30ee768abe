// The command line: the switches /D:, /N:, /F:, /B, /R, /S and /? read from
// the command tail into the run settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A report the user asked for: --export-json FILE and its kin. FILE "-" is
// standard output.
enum class ExportFormat { kJson, kCsv, kMarkdown, kHtml, kTimelineCsv };
struct ExportTarget {
  ExportFormat format;
  std::string file;
};

// The option's name on the command line ("--export-json").
constexpr const char* export_option_name(ExportFormat format) {
  switch (format) {
    case ExportFormat::kJson: return "--export-json";
    case ExportFormat::kCsv: return "--export-csv";
    case ExportFormat::kMarkdown: return "--export-markdown";
    case ExportFormat::kHtml: return "--export-html";
    case ExportFormat::kTimelineCsv: return "--export-timeline-csv";
  }
  return "";
}

// What --help and --version ask for: an answer at once instead of a run.
enum class Answer { kNone, kHelp, kVersion };

// The words a user typed after the program name: the switches, and what
// the program's own "--" options (run/program_options.h) set.
struct CommandWords {
  std::string tail;  // the other words joined by single blanks
  Answer answer = Answer::kNone;  // the first of --help and --version given
  bool cold = false;           // --cold
  bool write_through = false;  // --write-through
  bool latency = false;        // --latency
  bool timeline = false;       // --timeline
  bool quiet = false;          // --quiet: no screen, only the reports and the status
  std::string host_name;       // --host-name NAME: the report's host.name
  std::vector<std::string> arguments;  // every word as given, for the report
  std::vector<ExportTarget> exports;   // in the order given
  // --runs N and --warmup K: the run made K + N times, the last N counted.
  int runs = 1;
  int warmup = 0;
  bool runs_given = false;
  bool warmup_given = false;
  // --compare A.json B.json ...: the reports to compare instead of a run.
  bool compare = false;
  std::vector<std::string> compare_files;
  double outlier_ratio = 1.5;  // --outlier-ratio R (1 to 100), with --compare
  // --fail-slower PERCENT (0 to 1000), with --compare: status 1 past it.
  std::optional<double> fail_slower_percent;
  // An option the program cannot take, as one line for the user: an export
  // option without FILE, an option given twice, or an unknown "--" option.
  // Empty when every option is good.
  std::string problem;
};

// Takes out the options of the table in run/program_options.h: an option
// with a value as "--runs N" or "--runs=N" (a following word that begins
// with "--" is no value), one without as a word of its own, --compare with
// every following word up to one that begins with "--" (and with
// "--compare=FILE" its first). Every other word that begins with "--" is
// unknown. An option given twice, a value missing or out of bounds, a
// switch or an option of a run beside --compare, an option of --compare
// without it, an option without the one it needs, and --quiet without a
// drive among the switches are refused. The first problem met is kept.
CommandWords read_command_words(int argc, char** argv);

// True when a report goes to standard output ("-"), which then holds the
// reports alone: the screen, or the table of --compare, goes to standard
// error.
bool reports_on_standard_output(const CommandWords& words);

// Cuts `tail` into pieces at blanks, one per "/", and examines them into the
// run settings; "/?" shows the usage screen, which ends the program. More
// than ten "/" raise 9 before anything is examined.
void parse_command_line(std::string_view tail);

// Applies the defaults (10000 records, 32 bytes) and the 32765 clamp, and
// derives record_length and sample_record.
void settle_run_settings();

// Copies the measuring options of `words` into the run settings.
void settle_measuring_options(const CommandWords& words);
