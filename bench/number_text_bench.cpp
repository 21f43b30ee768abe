#include <benchmark/benchmark.h>

#include <cstdint>

#include "console/number_text.h"

namespace {

// A progress count: a whole number, the common case of every timed loop.
void BM_FormatSingleWholeCount(benchmark::State& state) {
  char out[kNumberTextMax];
  float value = 12345.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(format_single(value, out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatSingleWholeCount);

// A count that changes every pass, as it does on the results screen.
void BM_FormatSingleCountingUp(benchmark::State& state) {
  char out[kNumberTextMax];
  float value = 1.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_single(value, out));
    benchmark::ClobberMemory();
    value = value < 10000.0f ? value + 1.0f : 1.0f;
  }
}
BENCHMARK(BM_FormatSingleCountingUp);

void BM_FormatSingleFraction(benchmark::State& state) {
  char out[kNumberTextMax];
  float value = 123.45f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(format_single(value, out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatSingleFraction);

// The longest expansion: a denormal needs every power of five.
void BM_FormatSingleDenormal(benchmark::State& state) {
  char out[kNumberTextMax];
  float value = 1e-40f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(format_single(value, out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatSingleDenormal);

void BM_FormatLong(benchmark::State& state) {
  char out[kNumberTextMax];
  std::int32_t value = 86399;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(format_long(value, out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatLong);

}  // namespace
