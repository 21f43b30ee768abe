// One pass of the random read/write loop's own work with the file calls
// left out: the re-seed from the clock, two draws and their record numbers,
// and the three progress prints. A default run does this 10,000 times
// between its file transfers.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

#include "services/clock.h"
#include "services/console.h"
#include "services/random_generator.h"
#include "services/stream_display.h"
#include "tests/random_read_write.h"

#include "idle_console.h"

namespace {

void random_pass_work(benchmark::State& state) {
  prepare_clock();
  RandomGenerator generator;
  double counter = 1;
  std::int32_t count = 0;
  for (auto _ : state) {
    seed_from_value(generator, clock_seconds());
    const double read_record = random_record_number(counter, next_fraction(generator, 1));
    ++count;
    place_cursor(13, 5);
    print_text("Read:  ", false);
    print_single(static_cast<float>(read_record), true);
    const double write_record = random_record_number(counter, next_fraction(generator, 2));
    place_cursor(13, 25);
    print_text("Write: ", false);
    print_single(static_cast<float>(write_record), true);
    place_cursor(13, 45);
    print_text("Count: ", false);
    print_long(count, true);
    counter = counter < 99999 ? counter + 1 : 1;
  }
}

void BM_RandomPassWorkTerminalModel(benchmark::State& state) {
  IdleDisplay display;
  NoKeys keys;
  attach_console(&display, &keys);
  random_pass_work(state);
}
BENCHMARK(BM_RandomPassWorkTerminalModel);

void BM_RandomPassWorkStream(benchmark::State& state) {
  const int fd = ::open("/dev/null", O_WRONLY);
  auto display = make_stream_display(console_screen(), fd);
  NoKeys keys;
  attach_console(display.get(), &keys);
  random_pass_work(state);
  display.reset();
  ::close(fd);
}
BENCHMARK(BM_RandomPassWorkStream);

// The clock reading alone: one clock_gettime and, once a second, a local
// time conversion.
void BM_ClockSeconds(benchmark::State& state) {
  prepare_clock();
  for (auto _ : state) benchmark::DoNotOptimize(clock_seconds());
}
BENCHMARK(BM_ClockSeconds);

}  // namespace
