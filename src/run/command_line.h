// The command line: the switches /D:, /N:, /F:, /B, /R, /S and /? read from
// the command tail into the run settings.
#pragma once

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
const char* export_option_name(ExportFormat format);

// What --help and --version ask for: an answer at once instead of a run.
enum class Answer { kNone, kHelp, kVersion };

// The words a user typed after the program name, less the platform's own
// options: --help and --version, noted apart, the export options and the
// measuring options.
struct CommandWords {
  std::string tail;  // the other words joined by single blanks
  Answer answer = Answer::kNone;  // the first of --help and --version given
  bool cold = false;           // --cold
  bool write_through = false;  // --write-through
  bool latency = false;        // --latency
  bool timeline = false;       // --timeline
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
  bool outlier_ratio_given = false;
  // An option the program cannot take, as one line for the user: an export
  // option without FILE, an option given twice, or an unknown "--" option.
  // Empty when every option is good.
  std::string problem;
};

// Takes the export options as "--export-json FILE" or "--export-json=FILE";
// a following word that begins with "--" is no FILE. The measuring options
// --cold, --write-through and --latency are words of their own. --runs N (1
// to 1000) and --warmup K (0 to 100) take a whole number, also after "=".
// --compare takes every following word up to one that begins with "--"
// (and "--compare=FILE" its first), and no switch may stand beside it;
// --outlier-ratio R (a number from 1 to 100) goes with it alone.
// --timeline is a word of its own; --export-timeline-csv FILE needs it.
// --host-name NAME takes a name that is not empty.
// Every other word that begins with "--" is unknown. The first problem met
// is kept.
CommandWords read_command_words(int argc, char** argv);

// Cuts `tail` into pieces at blanks, one per "/", and examines them into the
// run settings; "/?" shows the usage screen, which ends the program. More
// than ten "/" raise 9 before anything is examined.
void parse_command_line(std::string_view tail);

// Applies the defaults (10000 records, 32 bytes) and the 32765 clamp, and
// derives record_length and sample_record.
void settle_run_settings();

// Copies the measuring options of `words` into the run settings.
void settle_measuring_options(const CommandWords& words);
