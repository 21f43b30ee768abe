#include "clock/tick_clock.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

bool prepared = false;
bool chosen = false;
TickReading first_reading{};
std::uint64_t first_multiplier = 0;  // measured across the sleep

// The processor's word that its counter keeps one rate whatever the clock
// speed and sleep state (CPUID 80000007h, EDX bit 8: what Linux shows as
// constant_tsc and nonstop_tsc).
bool counter_is_invariant() {
#if defined(__x86_64__)
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(0x80000000u, &eax, &ebx, &ecx, &edx) || eax < 0x80000007u) return false;
  if (!__get_cpuid(0x80000007u, &eax, &ebx, &ecx, &edx)) return false;
  return (edx >> 8) & 1u;
#else
  return false;
#endif
}

// Whether the kernel keeps its own time by the counter: it then found the
// processors' counters in step and stops using it if one ever goes back.
bool kernel_keeps_time_by_counter() {
  const int fd =
      open("/sys/devices/system/clocksource/clocksource0/current_clocksource", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[32];
  const ssize_t got = read(fd, text, sizeof text);
  close(fd);
  return got > 0 && names_tsc_clock_source(std::string_view(text, static_cast<std::size_t>(got)));
}

}  // namespace

TickReading read_both_clocks() {
  // The monotonic reading between two counter readings, taken to be at
  // their middle; of a few tries, the one with the two closest together
  // (a try the process was taken off the processor in is long).
  TickReading best{};
  std::uint64_t best_gap = UINT64_MAX;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::uint64_t before = tick_count();
    const std::int64_t nanoseconds = monotonic_nanoseconds();
    const std::uint64_t after = tick_count();
    if (after - before < best_gap) {
      best_gap = after - before;
      best = TickReading{before + (after - before) / 2, nanoseconds};
    }
  }
  return best;
}

void prepare_tick_clock() {
  if (prepared) return;
  prepared = true;
  first_reading = read_both_clocks();
  // 1 ms is enough for a rate within a few parts in 100,000 for the first
  // test, and each later test measures it over the whole run so far. An
  // interrupted sleep only makes the interval shorter.
  timespec pause{0, 1'000'000};
  nanosleep(&pause, nullptr);
  const TickReading second = read_both_clocks();
  // A monotonic clock held still (a test's fake clock) measures no rate.
  first_multiplier = tick_multiplier(second.ticks - first_reading.ticks,
                                     second.nanoseconds - first_reading.nanoseconds);
  if (first_multiplier == 0) return;
  chosen = counter_is_invariant() && kernel_keeps_time_by_counter();
}

bool tick_clock_chosen() { return chosen; }

std::uint64_t tick_multiplier_until(const TickReading& now) {
  const std::uint64_t multiplier =
      tick_multiplier(now.ticks - first_reading.ticks, now.nanoseconds - first_reading.nanoseconds);
  return multiplier != 0 ? multiplier : first_multiplier;
}
