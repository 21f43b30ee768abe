// The program's own "--" options, one row each: the command line reads
// them from this table, --help lists them from it, and the refusals of a
// bad option are made from it. A new option is one more row and its effect
// on CommandWords.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "run/command_line.h"

// What follows an option's name.
enum class OptionValue {
  kNone,     // nothing: "--cold" is a word of its own ("--cold=x" is unknown)
  kFile,     // a file, after "=" or as the next word: "--export-json FILE"
  kName,     // a text that is not empty: "--host-name NAME"
  kCount,    // a whole number from `lowest` to `highest`: "--runs N"
  kNumber,   // a decimal number from `lowest` to `highest`: "--outlier-ratio R"
  kPercent,  // a kNumber with or without "%" after it
  kFiles,    // the first file after "=", then every following word up to an option
};

// Where an option may stand.
enum class OptionUse {
  kAnywhere,    // a run or --compare
  kRun,         // only a run: beside --compare it is refused
  kComparison,  // only --compare: without it, it is refused
};

struct ProgramOption {
  const char* name;  // "--runs"
  OptionValue value = OptionValue::kNone;
  const char* value_name = "";  // "N", as --help shows it; "" for kNone
  int lowest = 0;               // the bounds of a kCount, kNumber or kPercent
  int highest = 0;
  OptionUse use = OptionUse::kAnywhere;
  bool repeatable = false;  // may be given more than once (--help, --version)
  const char* needs = nullptr;  // an option that must be given too, or none
  // What --help says of it, within 80 columns; "\n" goes on in the next line.
  const char* help;
  // Fills `words` for one giving of the option: `values` holds its value
  // as written (the text after "=" or the next word; every file for
  // kFiles; none for kNone), `number` the value of a kCount, kNumber or
  // kPercent, checked against its bounds before.
  void (*take)(CommandWords& words, std::span<const std::string> values, double number);
};

// Every option, in the order --help and the manual give them.
std::span<const ProgramOption> program_options();

// The row named `name` ("--runs", without "=..."), or nullptr.
const ProgramOption* program_option_named(std::string_view name);

// The option as --help shows it: "--runs N".
std::string option_heading(const ProgramOption& option);

// The refusal of a value that is missing or out of its bounds: "--runs
// needs a whole number from 1 to 1000".
std::string value_problem(const ProgramOption& option);

// The count in `text`, decimal digits alone within the bounds of
// `option`; -1 otherwise.
int count_value(const ProgramOption& option, std::string_view text);

// The number in `text`: decimal digits with at most one point (and a "%"
// after them for a kPercent), within the bounds of `option`; -1 otherwise.
double decimal_value(const ProgramOption& option, std::string_view text);
