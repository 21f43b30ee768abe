// The cost of what the timed loops do between two file operations: a
// progress print (place the cursor, a label, a whole number) and a break
// check.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "base/break_check.h"
#include "console/console.h"
#include "console/display.h"
#include "console/key_source.h"
#include "console/silent_console.h"
#include "terminal/stream_display.h"

namespace {

void progress_prints(benchmark::State& state) {
  float record = 1;
  for (auto _ : state) {
    place_cursor(3, 5);
    print_text("Writing sample:  ", false);
    print_single(record, false);
    record = record < 99999 ? record + 1 : 1;
  }
}

void BM_ProgressPrintTerminalModel(benchmark::State& state) {
  SilentDisplay display(true);
  NoKeys keys;
  attach_console(&display, &keys);
  progress_prints(state);
}
BENCHMARK(BM_ProgressPrintTerminalModel);

// The stream display adds the bytes to its buffer and writes it out when
// full: here to /dev/null.
void BM_ProgressPrintStream(benchmark::State& state) {
  const int fd = ::open("/dev/null", O_WRONLY);
  auto display = make_stream_display(console_screen(), fd);
  NoKeys keys;
  attach_console(display.get(), &keys);
  progress_prints(state);
  display.reset();
  ::close(fd);
}
BENCHMARK(BM_ProgressPrintStream);

void BM_CheckBreak(benchmark::State& state) {
  for (auto _ : state) {
    check_break();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CheckBreak);

}  // namespace
