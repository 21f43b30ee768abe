// The whole command line, from the program's raw arguments (the input cut
// at NUL bytes) through the words, the switches and the settled run
// settings, with the usage screen shown on a display in memory. Either the
// settings come out consistent, or the usage screen ends the program, or one
// of the errors a command line can cause is raised.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/program_end.h"
#include "fake_console.h"
#include "base/error_number.h"
#include "run/command_line.h"
#include "workload/run_settings.h"

namespace {

void check_settled(const RunSettings& s) {
  const std::string& mode = s.test_mode;
  if (!(mode.empty() || mode == "S" || mode == "R" || mode == "B")) std::abort();
  if (s.drive_letter.size() > 1) std::abort();
  if (!std::isfinite(s.record_count) || s.record_count == 0) std::abort();
  if (!std::isfinite(s.sample_size) || s.sample_size == 0 || s.sample_size > 32765) std::abort();
  if (s.record_length != s.sample_size + 2) std::abort();
  const double expected = s.sample_size > 0 ? std::nearbyint(s.sample_size) : 0;
  if (s.sample_record != std::string(static_cast<std::size_t>(expected), '9')) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FakeDisplay display(false);
  static ScriptedKeys keys(false);  // no keys: the usage screen's waits end at once
  attach_console(&display, &keys);
  run_settings() = RunSettings{};

  // argv[0] is the program; each NUL-separated piece of the input is a word.
  std::vector<std::string> words{"vn"};
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  try {
    const CommandWords command = read_command_words(static_cast<int>(words.size()), argv.data());
    parse_command_line(command.tail);
    settle_run_settings();
  } catch (const ProgramEnd& end) {
    if (end.status != 0) std::abort();
    return 0;
  } catch (const RunError& raised) {
    const ErrorNumber n = raised.number();
    if (n != error::kSubscriptOutOfRange && n != error::kTypeMismatch && n != error::kOverflow) std::abort();
    return 0;
  }
  check_settled(run_settings());
  return 0;
}
