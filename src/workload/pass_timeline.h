// A test's span cut into time slices (--timeline), in fixed memory: each
// slice keeps the operations that ended in it, their count, the bytes
// moved with them, and the sum and the greatest of their times. The slices
// start 1 µs wide; an operation that ends past the last slice makes
// neighbours merge in pairs and the width double until it fits, so a test
// that lasts at least kSlices/2 µs ends with between half and all of the
// slices in use, however long it ran. Nothing is allocated after
// construction.
#pragma once

#include <array>
#include <cstdint>

struct TimelineSlice {
  std::uint64_t operations = 0;
  std::uint64_t bytes = 0;
  std::uint64_t sum_ns = 0;
  std::uint64_t max_ns = 0;
};

class PassTimeline {
 public:
  static constexpr int kSlices = 256;
  static constexpr std::int64_t kFirstWidthMicroseconds = 1;

  // Empty, 1 µs wide; `bytes` is the transfer counter's value at the test's
  // start, the base of the first operation's bytes.
  void restart(std::uint64_t bytes) {
    slices_ = {};
    shift_ = 0;
    covered_ = 0;
    last_bytes_ = bytes;
    current_ = 0;
    current_end_ns_ = kFirstWidthMicroseconds * 1000;
  }

  // One operation that ended `since_start_ns` after the test's start, no
  // earlier than the one before (monotonic clock readings), and took
  // `took_ns`; `bytes` is the transfer counter's value now, so the
  // operation's bytes are those moved since the last one. Inline: the timed
  // loops call it once per operation with --timeline. The slice is found
  // by a division only when the operation ends past the slice of the one
  // before.
  void record(std::uint64_t since_start_ns, std::uint64_t took_ns, std::uint64_t bytes) {
    if (since_start_ns >= current_end_ns_) [[unlikely]] move_to(since_start_ns);
    TimelineSlice& slice = slices_[current_];
    ++slice.operations;
    slice.bytes += bytes - last_bytes_;
    last_bytes_ = bytes;
    slice.sum_ns += took_ns;
    if (took_ns > slice.max_ns) slice.max_ns = took_ns;
  }

  // Makes the slices reach the test's end, `span_ns` after its start (after
  // the last operation: its stop, a close), merging as record does. Out of
  // the timed loop.
  void cover(std::int64_t span_ns);

  // The width of a slice in µs: 1, 2, 4, ...
  std::int64_t width_microseconds() const { return kFirstWidthMicroseconds << shift_; }
  // The slices from the test's start to the last operation or the end
  // covered, whichever is later; slice i starts at i * width_microseconds().
  int used() const;
  const TimelineSlice& slice(int index) const { return slices_[static_cast<std::size_t>(index)]; }

 private:
  // Merges neighbours and doubles the width until slice `index` (at the
  // present width) fits; returns its index at the new width.
  std::uint64_t widen_to(std::uint64_t index);
  // Makes the slice that holds `since_start_ns` the current one, widening
  // as needed.
  void move_to(std::uint64_t since_start_ns);

  std::array<TimelineSlice, kSlices> slices_{};
  int shift_ = 0;  // the width is 2^shift_ µs
  int covered_ = 0;  // the slices cover() reached
  std::uint64_t last_bytes_ = 0;
  // The slice of the last operation and its end in ns since the start.
  std::uint64_t current_ = 0;
  std::uint64_t current_end_ns_ = kFirstWidthMicroseconds * 1000;
};
