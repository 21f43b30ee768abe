// The test file's calls in whole runs, made in this process over a file
// host that writes them down as strace would show them: the same readers
// as the whole-program tests under strace (test/e2e/lib/transfer_events.awk
// and the independent model transfer_model.awk) check every open,
// transfer, positioning, close and delete, in order and size, without
// strace.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/error_number.h"
#include "base/program_end.h"
#include "clock/clock.h"
#include "files/drive_lock.h"
#include "run/command_line.h"
#include "run/run_frame.h"
#include "workload/run_context.h"
#include "workload/run_settings.h"

#include "fake_console.h"
#include "recording_host.h"
#include "scratch_drive.h"

namespace {

const std::string kLibrary = VN_SOURCE_DIR "/test/e2e/lib";

// The clock held at 10:00:00.00: every re-seed of the random pass takes
// 36000.0, whose pattern 0x40E19400... gives the seed 0x40E1 xor 0x9400.
TimeOfDay held_clock() { return {10, 0, 0, 0}; }
constexpr int kHeldSeed = 0x40E1 ^ 0x9400;

// `text` as one word of a shell command.
std::string shell_word(const std::string& text) { return "'" + text + "'"; }

// What `command` prints on standard output.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "<popen failed>";
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  if (::pclose(pipe) != 0) out += "<" + command + " failed>";
  return out;
}

// Empty when `got` is `want`, else the first line where they part, with a
// few lines of each from there.
std::string first_difference(const std::string& want, const std::string& got) {
  std::size_t at = 0, line = 1;
  while (at < want.size() && at < got.size() && want[at] == got[at]) {
    if (want[at++] == '\n') ++line;
  }
  if (at == want.size() && at == got.size()) return {};
  const std::size_t start = want.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  return "event " + std::to_string(line) + ": wanted [" + want.substr(from, 60) + "], got [" +
         got.substr(std::min(from, got.size()), 60) + "]";
}

class PassCalls : public ::testing::Test {
 protected:
  PassCalls() {
    attach_console(&display_, &keys_);
    set_time_of_day_source(held_clock);
  }
  ~PassCalls() override {
    set_file_host(nullptr);
    set_time_of_day_source(nullptr);
    forget_run();
    std::remove(trace_path_.c_str());
  }

  // What a run leaves behind in the process: its drive's guard and ending.
  static void forget_run() {
    release_drive_lock();
    run_ending() = RunEnding{};
    run_settings() = RunSettings{};
  }

  // A whole run on drive C with `switches`, its calls recorded; the status
  // it ends with (-1: an error escaped it).
  int run(const std::string& switches) {
    parse_command_line("/D:C " + switches);
    settle_run_settings();
    disk_reset();
    set_file_host(&host_);
    RunContext context = make_run_context(false, false);
    try {
      run_tests(context);
    } catch (const ProgramEnd& end) {
      set_file_host(nullptr);
      return end.status;
    } catch (const RunError& error) {
      ADD_FAILURE() << switches << ": error " << error.number();
    }
    set_file_host(nullptr);
    return -1;
  }

  // The recorded calls on the test file as the model's events.
  std::string events() {
    FILE* file = std::fopen(trace_path_.c_str(), "w");
    std::fputs(host_.trace.c_str(), file);
    std::fclose(file);
    return output_of("awk -f " + shell_word(kLibrary + "/transfer_events.awk") + " " + shell_word(trace_path_));
  }

  ScratchDrive drive_;
  FakeDisplay display_{false};
  ScriptedKeys keys_{false};
  RecordingHost host_;
  std::string trace_path_ = drive_.directory() + ".trace";
};

// The model's events for a run in `mode` of `count` records of `size`
// bytes of text.
std::string modelled(const std::string& mode, const std::string& count, int size) {
  return output_of("awk -v mode=" + shell_word(mode) + " -v count=" + count + " -v size=" +
                   std::to_string(size) + " -v seed=" + std::to_string(kHeldSeed) + " -f " +
                   shell_word(kLibrary + "/transfer_model.awk"));
}

// The counts and modes of the whole-program test under strace.
TEST_F(PassCalls, EveryPassMakesTheModelsCallsInOrder) {
  const struct {
    const char* switches;
    const char* mode;
    const char* count;
    int size;
  } cases[] = {
      {"/N:10000", "", "10000", 32},  // the default count: crescendo ends 5000, 5001
      {"/N:25", "", "25", 32},        // step by 10 touches 1, 11, 21
      {"/N:10 /B", "", "10", 32},
      {"/N:5 /R", "R", "5", 32},      // the empty output file cut and closed first
      {"/N:4 /S", "S", "4", 32},      // no random-access group, one delete
      {"/N:1", "", "1", 32},
      {"/N:2", "", "2", 32},
      {"/N:3", "", "3", 32},
      {"/N:7.5 /F:3", "", "7.5", 3},  // 7 records; the crescendo reads 8, past the end
      {"/N:0.4", "", "0.4", 32},      // no record at all
      {"/N:-3 /R", "R", "-3", 32},
      {"/N:3 /F:0.4", "", "3", 0},    // empty text: 2-byte records, no text transfer
      {"/N:2 /F:32765 /S", "S", "2", 32765},
      {"/N:3 /F:32765 /R", "R", "3", 32765},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switches);
    host_.trace.clear();
    ASSERT_EQ(run(c.switches), 0);
    const std::string want = modelled(c.mode, c.count, c.size);
    ASSERT_NE(want.find("open-w\n"), std::string::npos) << want;
    const std::string difference = first_difference(want, events());
    EXPECT_TRUE(difference.empty()) << difference;
    forget_run();
  }
}

}  // namespace
