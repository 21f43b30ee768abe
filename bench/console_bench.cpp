// The cost of what the timed loops do between two file operations: a
// progress print (place the cursor, a label, a whole number) and a break
// check.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "services/break_key.h"
#include "services/console.h"
#include "services/display.h"
#include "services/key_source.h"
#include "services/stream_display.h"

namespace {

// A terminal display whose redraws cost nothing, so that only the screen
// model is measured. Like the terminal display, it is told of the first
// change after each redraw; here every redraw is at once.
class IdleDisplay final : public Display {
 public:
  bool is_terminal() const override { return true; }
  void schedule_redraw() override { console_screen().redraw_scheduled = true; }
  void redraw_due() override {}
  void flush() override {}
  void show_cursor(bool) override {}
  void suspend() override {}
  void resume() override {}
  void hang_up() override {}
  void finish() override {}
};

class NoKeys final : public KeySource {
 public:
  bool is_terminal() const override { return false; }
  std::string take_key() override { return {}; }
  bool wait_for_input(int) override { return false; }
  void discard_keys() override {}
  bool read_line(std::string& line) override {
    line.clear();
    return false;
  }
};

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
  IdleDisplay display;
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
