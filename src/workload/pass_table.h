// The nine passes, one row each in run order: what the screen, the reports,
// the run frame and the watch around each pass know of it. A pass is added
// here and in its own file; the checks below refuse to compile a kind
// without a row, a row out of order and a row with a field left out.
#pragma once

#include <cstddef>
#include <string_view>

#include "clock/tick_clock.h"
#include "workload/ordered_reads.h"
#include "workload/pass_measures.h"
#include "workload/pass_timing.h"
#include "workload/random_file_passes.h"
#include "workload/random_read_write.h"
#include "workload/run_context.h"
#include "workload/run_settings.h"
#include "workload/sequential_group.h"

enum class PassGroup : unsigned char { kSequential, kRandom };

// One pass. The run frame starts a group's first pass (its watch and start
// reading, then the group's start reading) and shows the group's total on
// the row of its last pass; every other pass starts itself.
using PassFunction = void (*)(const RunSettings& settings, RunContext& run);

struct PassRow {
  PassKind kind;
  std::string_view label;        // shown before its time at column 5: "Sequential write :  "
  int row;                       // of the screen, where it shows its time
  std::string_view report_name;  // in the reports: "Sequential write"
  PassGroup group;
  // It starts on the file an earlier pass left (so --cold drops its pages
  // and a report gives its cached share), not on a file it makes new.
  bool meets_earlier_file;
  // One instance for each timing of its operations, in PassTiming's order
  // (none, --latency, --timeline, both; then the last three with the laps
  // read from the processor's counter).
  PassFunction instances[kPassTimingCount];
};

namespace pass_table_detail {

using enum PassTiming;

inline constexpr PassRow kRows[] = {
    {PassKind::kSequentialWrite, "Sequential write :  ", 3, "Sequential write",
     PassGroup::kSequential, false,
     {run_sequential_write<kNone>, run_sequential_write<kHistogram>,
      run_sequential_write<kTimeline>, run_sequential_write<kBoth>,
      run_sequential_write<kHistogramByTicks>, run_sequential_write<kTimelineByTicks>,
      run_sequential_write<kBothByTicks>}},
    {PassKind::kSequentialRead, "Sequential read  :  ", 4, "Sequential read",
     PassGroup::kSequential, true,
     {run_sequential_read<kNone>, run_sequential_read<kHistogram>,
      run_sequential_read<kTimeline>, run_sequential_read<kBoth>,
      run_sequential_read<kHistogramByTicks>, run_sequential_read<kTimelineByTicks>,
      run_sequential_read<kBothByTicks>}},
    {PassKind::kRandomFileCreation, "Random file Creation :  ", 6, "Random file Creation",
     PassGroup::kRandom, false,
     {run_random_file_creation<kNone>, run_random_file_creation<kHistogram>,
      run_random_file_creation<kTimeline>, run_random_file_creation<kBoth>,
      run_random_file_creation<kHistogramByTicks>, run_random_file_creation<kTimelineByTicks>,
      run_random_file_creation<kBothByTicks>}},
    {PassKind::kSteppingBy1, "Stepping-by-1 :", 7, "Stepping-by-1",
     PassGroup::kRandom, true,
     {run_step_by_1_read<kNone>, run_step_by_1_read<kHistogram>,
      run_step_by_1_read<kTimeline>, run_step_by_1_read<kBoth>,
      run_step_by_1_read<kHistogramByTicks>, run_step_by_1_read<kTimelineByTicks>,
      run_step_by_1_read<kBothByTicks>}},
    {PassKind::kSteppingBy10, "Stepping-by-10 :", 8, "Stepping-by-10",
     PassGroup::kRandom, true,
     {run_step_by_10_read<kNone>, run_step_by_10_read<kHistogram>,
      run_step_by_10_read<kTimeline>, run_step_by_10_read<kBoth>,
      run_step_by_10_read<kHistogramByTicks>, run_step_by_10_read<kTimelineByTicks>,
      run_step_by_10_read<kBothByTicks>}},
    {PassKind::kWriteBy10, "Write-by-10 :", 9, "Write-by-10",
     PassGroup::kRandom, true,
     {run_step_by_10_write<kNone>, run_step_by_10_write<kHistogram>,
      run_step_by_10_write<kTimeline>, run_step_by_10_write<kBoth>,
      run_step_by_10_write<kHistogramByTicks>, run_step_by_10_write<kTimelineByTicks>,
      run_step_by_10_write<kBothByTicks>}},
    {PassKind::kCrescendoRead, "Crescendo Read :  ", 10, "Crescendo Read",
     PassGroup::kRandom, true,
     {run_crescendo_read<kNone>, run_crescendo_read<kHistogram>,
      run_crescendo_read<kTimeline>, run_crescendo_read<kBoth>,
      run_crescendo_read<kHistogramByTicks>, run_crescendo_read<kTimelineByTicks>,
      run_crescendo_read<kBothByTicks>}},
    {PassKind::kButterflyRead, "Butterfly Read: ", 11, "Butterfly Read",
     PassGroup::kRandom, true,
     {run_butterfly_read<kNone>, run_butterfly_read<kHistogram>,
      run_butterfly_read<kTimeline>, run_butterfly_read<kBoth>,
      run_butterfly_read<kHistogramByTicks>, run_butterfly_read<kTimelineByTicks>,
      run_butterfly_read<kBothByTicks>}},
    {PassKind::kRandomReadWrite, "Random Read/Write: ", 12, "Random Read/Write",
     PassGroup::kRandom, true,
     {run_random_read_write<kNone>, run_random_read_write<kHistogram>,
      run_random_read_write<kTimeline>, run_random_read_write<kBoth>,
      run_random_read_write<kHistogramByTicks>, run_random_read_write<kTimelineByTicks>,
      run_random_read_write<kBothByTicks>}},
};

}  // namespace pass_table_detail

inline constexpr const auto& kPassTable = pass_table_detail::kRows;

// The row of `kind`.
constexpr const PassRow& pass_row(PassKind kind) {
  return kPassTable[static_cast<std::size_t>(kind)];
}

// The instance the run's settings ask for: the one place --latency and
// --timeline choose it, and the clock of its laps (tick_clock_chosen, once
// make_run_context has prepared the counter).
inline PassFunction pass_function(const PassRow& row, const RunSettings& settings) {
  const PassTiming timing =
      pass_timing(settings.latency, settings.timeline, tick_clock_chosen());
  return row.instances[static_cast<std::size_t>(timing)];
}

// The group's name in the reports, the heading above its total (on the
// row before) and the label of the total, both at column 50.
struct GroupRow {
  PassGroup group;
  std::string_view report_name;
  std::string_view heading;
  std::string_view total_label;
};

inline constexpr GroupRow kGroupTable[] = {
    {PassGroup::kSequential, "sequential", "", "Total: "},
    {PassGroup::kRandom, "random", "Random", "Total:"},
};

constexpr const GroupRow& group_row(PassGroup group) {
  return kGroupTable[static_cast<std::size_t>(group)];
}

// The row of the group's last pass: where its total is shown.
constexpr int total_row(PassGroup group) {
  int row = 0;
  for (const PassRow& pass : kPassTable) {
    if (pass.group == group) row = pass.row;
  }
  return row;
}

namespace pass_table_detail {

// Every kind: a kind missing from this switch does not compile (-Wswitch),
// and the count of those it names must be kPassKindCount.
constexpr bool names_kind(PassKind kind) {
  switch (kind) {
    case PassKind::kSequentialWrite:
    case PassKind::kSequentialRead:
    case PassKind::kRandomFileCreation:
    case PassKind::kSteppingBy1:
    case PassKind::kSteppingBy10:
    case PassKind::kWriteBy10:
    case PassKind::kCrescendoRead:
    case PassKind::kButterflyRead:
    case PassKind::kRandomReadWrite:
      return true;
  }
  return false;
}

constexpr int kinds_named() {
  int count = 0;
  for (int value = 0; value < 256; ++value) {
    if (names_kind(static_cast<PassKind>(value))) ++count;
  }
  return count;
}

constexpr bool rows_complete() {
  for (std::size_t i = 0; i < std::size(kPassTable); ++i) {
    const PassRow& row = kPassTable[i];
    if (static_cast<std::size_t>(row.kind) != i) return false;  // in kind order
    if (row.label.empty() || row.report_name.empty() || row.row <= 0) return false;
#ifndef VN_SANITIZED
    // GCC's UndefinedBehaviorSanitizer takes a template instance's address
    // for one that may be null, which no constant expression can compare:
    // the plain builds check that every instance is given.
    for (const PassFunction instance : row.instances) {
      if (instance == nullptr) return false;
    }
#endif
    if (i > 0 && row.row <= kPassTable[i - 1].row) return false;  // down the screen
  }
  return true;
}

constexpr bool groups_complete() {
  for (std::size_t i = 0; i < std::size(kGroupTable); ++i) {
    const GroupRow& group = kGroupTable[i];
    if (static_cast<std::size_t>(group.group) != i) return false;
    if (group.report_name.empty() || group.total_label.empty()) return false;
    if (total_row(group.group) == 0) return false;
  }
  return true;
}

}  // namespace pass_table_detail

static_assert(pass_table_detail::kinds_named() == kPassKindCount, "a kind is missing its count");
static_assert(std::size(kPassTable) == kPassKindCount, "a pass without its row");
static_assert(pass_table_detail::rows_complete(), "a row out of order or without a field");
static_assert(pass_table_detail::groups_complete(), "a group without its row or passes");
