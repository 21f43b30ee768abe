#include "run/command_line.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/break_check.h"
#include "base/error_number.h"
#include "run/text_to_number.h"
#include "run/usage_screen.h"
#include "workload/run_settings.h"

namespace {

constexpr int kTokenSlots = 10;

void upper_case(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

void trim_trailing_blanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

// The tail as the system hands it over: leading blanks skipped, ended at CR
// or NUL, upper case, trailing blanks removed.
std::string prepare_tail(std::string_view raw) {
  std::size_t start = 0;
  while (start < raw.size() && raw[start] == ' ') ++start;
  std::size_t end = start;
  while (end < raw.size() && raw[end] != '\r' && raw[end] != '\0') ++end;
  std::string tail(raw.substr(start, end - start));
  upper_case(tail);
  trim_trailing_blanks(tail);
  upper_case(tail);
  return tail;
}

std::string trim_blanks(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

void examine_token(const std::string& slot) {
  check_break();
  RunSettings& settings = run_settings();
  const std::string token = trim_blanks(slot);
  if (token == "/?") show_usage_screen();
  if (token == "/S" || token == "/R" || token == "/B") settings.test_mode = token.substr(1);
  if (token.size() <= 3) return;
  const std::string_view prefix(token.data(), 3);
  const std::string_view value = std::string_view(token).substr(3);
  if (prefix == "/D:") settings.drive_letter = token.substr(token.size() - 1);
  if (prefix == "/N:") settings.record_count = to_single_field(text_to_number(value));
  if (prefix == "/F:") settings.sample_size = to_single_field(text_to_number(value));
}

constexpr ExportFormat kExportFormats[] = {ExportFormat::kJson, ExportFormat::kCsv,
                                           ExportFormat::kMarkdown, ExportFormat::kHtml,
                                           ExportFormat::kTimelineCsv};

// The format of an export option named `option` (without "=FILE"), if it is one.
const ExportFormat* export_format_named(std::string_view option) {
  for (const ExportFormat& format : kExportFormats) {
    if (option == export_option_name(format)) return &format;
  }
  return nullptr;
}

void note_problem(CommandWords& words, std::string problem) {
  if (words.problem.empty()) words.problem = std::move(problem);
}

// Takes the export option at argv[i] (and its FILE from the next word when
// not written with "="); returns the index of the last word used.
int take_export_option(CommandWords& words, ExportFormat format, int i, int argc,
                       char** argv) {
  const std::string_view word = argv[i];
  const std::string name = export_option_name(format);
  std::string file;
  if (word.size() > name.size()) {
    file = word.substr(name.size() + 1);
  } else if (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
    file = argv[++i];
  }
  if (file.empty()) {
    note_problem(words, name + " needs a file name (or - for standard output)");
    return i;
  }
  for (const ExportTarget& target : words.exports) {
    if (target.format == format) {
      note_problem(words, name + " is given more than once");
      return i;
    }
  }
  words.exports.push_back({format, file});
  return i;
}

// The measuring options: each a word of its own, at most once.
struct MeasuringOption {
  const char* name;
  bool CommandWords::*flag;
};
constexpr MeasuringOption kMeasuringOptions[] = {
    {"--cold", &CommandWords::cold},
    {"--write-through", &CommandWords::write_through},
    {"--latency", &CommandWords::latency},
    {"--timeline", &CommandWords::timeline},
};

const MeasuringOption* measuring_option_named(std::string_view word) {
  for (const MeasuringOption& option : kMeasuringOptions) {
    if (word == option.name) return &option;
  }
  return nullptr;
}

void take_measuring_option(CommandWords& words, const MeasuringOption& option) {
  if (words.*option.flag) {
    note_problem(words, std::string(option.name) + " is given more than once");
  }
  words.*option.flag = true;
}

// A count option: --runs N or --warmup K, each a whole number within its
// bounds.
struct CountOption {
  const char* name;
  int lowest;
  int highest;
};
constexpr CountOption kRunsOption{"--runs", 1, 1000};
constexpr CountOption kWarmupOption{"--warmup", 0, 100};

// The count in `text`: decimal digits alone, within the bounds; -1 otherwise.
int count_in(std::string_view text, const CountOption& option) {
  if (text.empty() || text.size() > 4) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value >= option.lowest && value <= option.highest ? value : -1;
}

// Takes the count option at argv[i] (and its number from the next word when
// not written with "="); returns the index of the last word used.
int take_count_option(CommandWords& words, const CountOption& option, int& count, bool& given,
                      int i, int argc, char** argv) {
  const std::string_view word = argv[i];
  const std::string name = option.name;
  std::string_view value;
  if (word.size() > name.size()) {
    value = word.substr(name.size() + 1);
  } else if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
    value = argv[++i];
  }
  if (given) note_problem(words, name + " is given more than once");
  given = true;
  const int parsed = count_in(value, option);
  if (parsed < 0) {
    note_problem(words, name + " needs a whole number from " + std::to_string(option.lowest) +
                            " to " + std::to_string(option.highest));
    return i;
  }
  count = parsed;
  return i;
}

// The value of the option `name` at argv[i]: after "=", or the next word
// when it does not begin with "--" (then i moves to it); empty when none.
std::string_view option_value(std::string_view name, int& i, int argc, char** argv) {
  const std::string_view word = argv[i];
  if (word.size() > name.size()) return word.substr(name.size() + 1);
  if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) return argv[++i];
  return {};
}

// --outlier-ratio R: a decimal number from 1 to 100.
int take_outlier_ratio(CommandWords& words, int i, int argc, char** argv) {
  const std::string value(option_value("--outlier-ratio", i, argc, argv));
  if (words.outlier_ratio_given) note_problem(words, "--outlier-ratio is given more than once");
  words.outlier_ratio_given = true;
  char* end = nullptr;
  const double ratio = value.empty() ? 0 : std::strtod(value.c_str(), &end);
  if (value.empty() || *end != '\0' || !(ratio >= 1 && ratio <= 100)) {
    note_problem(words, "--outlier-ratio needs a number from 1 to 100");
    return i;
  }
  words.outlier_ratio = ratio;
  return i;
}

// --host-name NAME: the name the report gives the host.
int take_host_name(CommandWords& words, int i, int argc, char** argv) {
  const std::string_view value = option_value("--host-name", i, argc, argv);
  if (!words.host_name.empty()) note_problem(words, "--host-name is given more than once");
  if (value.empty()) note_problem(words, "--host-name needs a name");
  words.host_name = value;
  return i;
}

// Takes --compare at argv[i] and the files after it; returns the index of
// the last word used.
int take_compare_option(CommandWords& words, int i, int argc, char** argv) {
  if (words.compare) note_problem(words, "--compare is given more than once");
  words.compare = true;
  const std::string_view word = argv[i];
  if (word.size() > std::string_view("--compare").size()) {
    words.compare_files.emplace_back(word.substr(word.find('=') + 1));
  }
  while (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
    words.compare_files.emplace_back(argv[++i]);
  }
  return i;
}

}  // namespace

const char* export_option_name(ExportFormat format) {
  switch (format) {
    case ExportFormat::kJson: return "--export-json";
    case ExportFormat::kCsv: return "--export-csv";
    case ExportFormat::kMarkdown: return "--export-markdown";
    case ExportFormat::kHtml: return "--export-html";
    case ExportFormat::kTimelineCsv: return "--export-timeline-csv";
  }
  return "";
}

CommandWords read_command_words(int argc, char** argv) {
  CommandWords words;
  for (int i = 1; i < argc; ++i) words.arguments.emplace_back(argv[i]);
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    const std::string_view option = word.substr(0, word.find('='));
    if (word == "--help" || word == "--version") {
      if (words.answer == Answer::kNone) {
        words.answer = word == "--help" ? Answer::kHelp : Answer::kVersion;
      }
    } else if (const ExportFormat* format = export_format_named(option)) {
      i = take_export_option(words, *format, i, argc, argv);
    } else if (const MeasuringOption* measuring = measuring_option_named(word)) {
      take_measuring_option(words, *measuring);
    } else if (option == kRunsOption.name) {
      i = take_count_option(words, kRunsOption, words.runs, words.runs_given, i, argc, argv);
    } else if (option == kWarmupOption.name) {
      i = take_count_option(words, kWarmupOption, words.warmup, words.warmup_given, i, argc, argv);
    } else if (option == "--compare") {
      i = take_compare_option(words, i, argc, argv);
    } else if (option == "--outlier-ratio") {
      i = take_outlier_ratio(words, i, argc, argv);
    } else if (option == "--host-name") {
      i = take_host_name(words, i, argc, argv);
    } else if (word.starts_with("--")) {
      note_problem(words, "unknown option " + std::string(word));
    } else {
      if (!words.tail.empty()) words.tail += ' ';
      words.tail += word;
    }
  }
  if (words.compare) {
    // The options that only a run can use.
    const std::pair<bool, const char*> run_options[] = {
        {words.runs_given, "--runs"},       {words.warmup_given, "--warmup"},
        {words.cold, "--cold"},             {words.write_through, "--write-through"},
        {words.latency, "--latency"},       {words.timeline, "--timeline"},
        {!words.host_name.empty(), "--host-name"},
    };
    for (const auto& [given, name] : run_options) {
      if (given) note_problem(words, std::string("--compare runs no test: leave out ") + name);
    }
    for (const ExportTarget& target : words.exports) {
      if (target.format == ExportFormat::kTimelineCsv) {
        note_problem(words, "--compare runs no test: leave out --export-timeline-csv");
      }
    }
  } else {
    if (words.outlier_ratio_given) note_problem(words, "--outlier-ratio goes with --compare");
    for (const ExportTarget& target : words.exports) {
      if (target.format == ExportFormat::kTimelineCsv && !words.timeline) {
        note_problem(words, "--export-timeline-csv needs --timeline");
      }
    }
  }
  // After them: a report named after a run option joined the tail, and
  // the fault is the option, not the report.
  if (words.compare && !words.tail.empty()) {
    note_problem(words, "--compare runs no test: leave out " + words.tail);
  }
  return words;
}

void parse_command_line(std::string_view raw_tail) {
  check_break();
  std::string tail = prepare_tail(raw_tail);
  int slash_count = 0;
  for (char c : tail) slash_count += c == '/';
  if (slash_count == 0) return;

  std::array<std::string, kTokenSlots + 1> switch_tokens;  // slot 0 unused
  for (int k = 1; k <= slash_count; ++k) {
    check_break();
    std::size_t blank = tail.find(' ');
    const std::size_t p = blank == std::string::npos ? tail.size() : blank + 1;
    if (k > kTokenSlots) raise_error(error::kSubscriptOutOfRange, "parse_command_line");
    switch_tokens[k] = tail.substr(0, p);
    tail.erase(0, p);
  }
  for (int k = 1; k <= slash_count; ++k) examine_token(switch_tokens[k]);
}

void settle_run_settings() {
  check_break();
  RunSettings& settings = run_settings();
  if (settings.record_count == 0) settings.record_count = 10000;
  if (settings.sample_size == 0) settings.sample_size = 32;
  if (settings.sample_size > 32765) settings.sample_size = 32765;
  settings.record_length = settings.sample_size + 2;
  if (settings.sample_size > 0) {
    // The default rounding mode takes halves to the even neighbour.
    const double count = std::nearbyint(settings.sample_size);
    settings.sample_record.assign(static_cast<std::size_t>(count), '9');
  }
}

void settle_measuring_options(const CommandWords& words) {
  RunSettings& settings = run_settings();
  settings.cold = words.cold;
  settings.write_through = words.write_through;
  settings.latency = words.latency;
  settings.timeline = words.timeline;
}
