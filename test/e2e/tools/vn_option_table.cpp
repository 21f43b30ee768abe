// Prints the table of the program's own "--" options, for the whole-program
// tests that check the refusals, --help and the manual page against it.
// One line per option, in the table's order:
//
//   NAME|VALUE|VALUE_NAME|LOWEST|HIGHEST|USE|REPEATABLE|NEEDS
//
// VALUE is none, file, name, count, number, percent or files; USE anywhere,
// run or compare; REPEATABLE yes or no; NEEDS the option it needs, or
// empty.
#include <cstdio>

#include "run/program_options.h"

namespace {

const char* value_word(OptionValue value) {
  switch (value) {
    case OptionValue::kNone: return "none";
    case OptionValue::kFile: return "file";
    case OptionValue::kName: return "name";
    case OptionValue::kCount: return "count";
    case OptionValue::kNumber: return "number";
    case OptionValue::kPercent: return "percent";
    case OptionValue::kFiles: return "files";
  }
  return "";
}

const char* use_word(OptionUse use) {
  switch (use) {
    case OptionUse::kAnywhere: return "anywhere";
    case OptionUse::kRun: return "run";
    case OptionUse::kComparison: return "compare";
  }
  return "";
}

}  // namespace

int main() {
  for (const ProgramOption& option : program_options()) {
    std::printf("%s|%s|%s|%d|%d|%s|%s|%s\n", option.name, value_word(option.value),
                option.value_name, option.lowest, option.highest, use_word(option.use),
                option.repeatable ? "yes" : "no", option.needs != nullptr ? option.needs : "");
  }
  return 0;
}
