#include "run/command_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

#include "base/break_check.h"
#include "base/error_number.h"
#include "run/program_options.h"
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
// or NUL, upper case, trailing blanks removed. The tail was once upper-cased
// again after the trim; removing blanks makes no lower-case letter, so once
// is enough and gives the same tail.
std::string prepare_tail(std::string_view raw) {
  std::size_t start = 0;
  while (start < raw.size() && raw[start] == ' ') ++start;
  std::size_t end = start;
  while (end < raw.size() && raw[end] != '\r' && raw[end] != '\0') ++end;
  std::string tail(raw.substr(start, end - start));
  upper_case(tail);
  trim_trailing_blanks(tail);
  return tail;
}

int slashes_in(const std::string& tail) {
  return static_cast<int>(std::count(tail.begin(), tail.end(), '/'));
}

// Cuts the first piece off `tail`: up to its first blank, the blank
// included, or the whole rest.
std::string cut_piece(std::string& tail) {
  const std::size_t blank = tail.find(' ');
  const std::size_t p = blank == std::string::npos ? tail.size() : blank + 1;
  std::string piece = tail.substr(0, p);
  tail.erase(0, p);
  return piece;
}

std::string trim_blanks(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The number `value` of switch `token` ("/N:500"); a number it cannot be
// is raised with the switch named in its cause.
float switch_number(const std::string& token, std::string_view value) {
  try {
    return to_single_field(text_to_number(value));
  } catch (const RunError& refused) {
    raise_error(refused.number(), refused.where(), token + ": " + refused.cause());
  }
}

bool is_drive_switch(const std::string& token) {
  return token.size() > 3 && token.starts_with("/D:");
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
  // The last character, not the one after the colon: "/D:EF" tests F and
  // "/D:E:" a drive ":", as the switch has always been read.
  if (is_drive_switch(token)) settings.drive_letter = token.substr(token.size() - 1);
  if (prefix == "/N:") settings.record_count = switch_number(token, value);
  if (prefix == "/F:") settings.sample_size = switch_number(token, value);
}

// True when the switches in `raw_tail` give the drive, read as
// parse_command_line reads them (within the ten pieces it cuts).
bool switches_give_drive(std::string_view raw_tail) {
  std::string tail = prepare_tail(raw_tail);
  const int pieces = std::min(slashes_in(tail), kTokenSlots);
  for (int k = 1; k <= pieces; ++k) {
    if (is_drive_switch(trim_blanks(cut_piece(tail)))) return true;
  }
  return false;
}

void note_problem(CommandWords& words, std::string problem) {
  if (words.problem.empty()) words.problem = std::move(problem);
}

// The value of `option` given at argv[i]: after "=", or the next word unless
// it begins with "--" (i then moves on to it); for a kFiles option also
// every following word up to one that begins with "--".
std::vector<std::string> option_values(const ProgramOption& option, int& i, int argc, char** argv) {
  std::vector<std::string> values;
  if (option.value == OptionValue::kNone) return values;
  const std::string_view word = argv[i];
  const std::size_t name_length = std::strlen(option.name);
  const auto next_is_value = [&] {
    return i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--");
  };
  if (word.size() > name_length) {
    values.emplace_back(word.substr(name_length + 1));
  } else if (option.value != OptionValue::kFiles && next_is_value()) {
    values.emplace_back(argv[++i]);
  }
  if (option.value == OptionValue::kFiles) {
    while (next_is_value()) values.emplace_back(argv[++i]);
  }
  return values;
}

// Takes `option` with `values` into `words`, or notes why it cannot be
// taken; `given` tells whether it was given before. A file or name option
// without its value is refused for that rather than for a repetition, the
// others for a repetition first.
void take_option(CommandWords& words, const ProgramOption& option, bool& given,
                 const std::vector<std::string>& values) {
  const std::string text = values.empty() ? "" : values.front();
  if ((option.value == OptionValue::kFile || option.value == OptionValue::kName) && text.empty()) {
    return note_problem(words, value_problem(option));
  }
  if (given && !option.repeatable) {
    note_problem(words, std::string(option.name) + " is given more than once");
  }
  given = true;
  double number = 0;
  if (option.value == OptionValue::kCount) number = count_value(option, text);
  if (option.value == OptionValue::kNumber || option.value == OptionValue::kPercent) {
    number = decimal_value(option, text);
  }
  if (number < 0) return note_problem(words, value_problem(option));
  option.take(words, values, number);
}

// The refusals that look at the whole command line: what may not stand
// beside --compare, what needs it, then an option without the one it
// needs, and --quiet with no drive given, as no prompt can ask for one.
void check_options_together(CommandWords& words, const std::vector<bool>& given) {
  const std::span<const ProgramOption> options = program_options();
  for (std::size_t k = 0; k < options.size(); ++k) {
    if (!given[k]) continue;
    const std::string name = options[k].name;
    if (words.compare && options[k].use == OptionUse::kRun) {
      note_problem(words, "--compare runs no test: leave out " + name);
    }
    if (!words.compare && options[k].use == OptionUse::kComparison) {
      note_problem(words, name + " goes with --compare");
    }
  }
  // After them: a report named after a run option joined the tail, and
  // the fault is the option, not the report.
  if (words.compare && !words.tail.empty()) {
    note_problem(words, "--compare runs no test: leave out " + words.tail);
  }
  for (std::size_t k = 0; k < options.size(); ++k) {
    const char* needs = options[k].needs;
    if (given[k] && needs != nullptr && !given[program_option_named(needs) - options.data()]) {
      note_problem(words, std::string(options[k].name) + " needs " + needs);
    }
  }
  if (words.quiet && !words.compare && !switches_give_drive(words.tail)) {
    note_problem(words, "--quiet needs the drive given with /D: (no prompt can ask for it)");
  }
}

}  // namespace

CommandWords read_command_words(int argc, char** argv) {
  CommandWords words;
  const std::span<const ProgramOption> options = program_options();
  std::vector<bool> given(options.size(), false);
  for (int i = 1; i < argc; ++i) words.arguments.emplace_back(argv[i]);
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (!word.starts_with("--")) {
      if (!words.tail.empty()) words.tail += ' ';
      words.tail += word;
      continue;
    }
    const ProgramOption* option = program_option_named(word.substr(0, word.find('=')));
    // An option without a value is a word of its own: "--cold=x" is unknown.
    if (option == nullptr || (option->value == OptionValue::kNone && word != option->name)) {
      note_problem(words, "unknown option " + std::string(word));
      continue;
    }
    const std::vector<std::string> values = option_values(*option, i, argc, argv);
    const auto row = static_cast<std::size_t>(option - options.data());
    bool given_before = given[row];
    take_option(words, *option, given_before, values);
    given[row] = given_before;
  }
  check_options_together(words, given);
  return words;
}

bool reports_on_standard_output(const CommandWords& words) {
  for (const ExportTarget& target : words.exports) {
    if (target.file == "-") return true;
  }
  return false;
}

void parse_command_line(std::string_view raw_tail) {
  check_break();
  std::string tail = prepare_tail(raw_tail);
  const int slash_count = slashes_in(tail);
  if (slash_count == 0) return;

  std::array<std::string, kTokenSlots + 1> switch_tokens;  // slot 0 unused
  for (int k = 1; k <= slash_count; ++k) {
    check_break();
    if (k > kTokenSlots) {
      raise_error(error::kSubscriptOutOfRange, "parse_command_line",
                  std::to_string(slash_count) + " \"/\" on the command line (at most " +
                      std::to_string(kTokenSlots) + ")");
    }
    switch_tokens[k] = cut_piece(tail);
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
