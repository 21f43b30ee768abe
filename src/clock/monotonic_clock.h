// The monotonic clock: the fine measure of the timed spans for the run's
// report, and the clock of the host's short waits and redraw pacing. Read
// without a system call (vDSO) and without a break check.
#pragma once

#include <time.h>

#include <cstdint>

// `now` is left unset before the call, which fills it (the monotonic clock
// is always there): zeroing it cost two instructions per timed operation.
inline std::int64_t monotonic_nanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline std::int64_t monotonic_milliseconds() { return monotonic_nanoseconds() / 1'000'000; }
