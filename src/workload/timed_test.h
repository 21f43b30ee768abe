// One timed test from its start to its note in the run's measures: the
// transfer counts before it, its start and end readings on both clocks (the
// whole seconds it shows and the monotonic span beside them), and the note.
// Whatever a test measures besides belongs here, taken where the readings
// are, so that no pass has to change for it.
//
// Most tests open the file, show their label, start, run their loop, stop,
// show their time, close the file and note themselves; a pass whose order
// differs says why where it does.
#pragma once

#include <cstdint>

#include "files/counted_transfers.h"
#include "workload/test_measures.h"

class TimedTest {
 public:
  // Takes the transfer counts: every transfer from here to note() is the
  // test's.
  explicit TimedTest(TestKind kind);

  // The start readings: start_reading, then the monotonic clock.
  void start();
  // Start readings taken before the test itself began.
  void start_from(std::int32_t start, std::int64_t start_ns);

  // The end readings: the monotonic clock, then the whole seconds since the
  // start reading (seconds_since), which it returns for the screen.
  std::int32_t stop();

  // Notes the test in the run's measures (note_test) with `records` lines
  // or records and the transfers since the counts were taken.
  void note(std::int64_t records) const;

 private:
  TestKind kind_;
  TransferCounts before_;
  std::int32_t start_ = 0;
  std::int64_t start_ns_ = 0;
  std::int64_t end_ns_ = 0;
  std::int32_t elapsed_ = 0;
};
