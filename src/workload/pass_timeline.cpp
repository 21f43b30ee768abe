/*
 * Turns times into slice numbers and makes room when a number falls past the table. Both move_to
 * and cover divide by 1000 and shift by shift_, then go through widen_to, which folds the table in
 * place and keeps covered_ and shift_ in step with it.
 */
#include "workload/pass_timeline.h"


std::uint64_t PassTimeline::widen_to(std::uint64_t index) {
  while (index >= kSlices) {
    for (int i = 0; i < kSlices / 2; ++i) {
      const TimelineSlice& left = slices_[static_cast<std::size_t>(2 * i)];
      const TimelineSlice& right = slices_[static_cast<std::size_t>(2 * i + 1)];
      // Folding in place works because slice i is written after 2i and 2i + 1 are read, and the
      // pairs still to come lie above i.
      slices_[static_cast<std::size_t>(i)] =
          TimelineSlice{left.operations + right.operations, left.bytes + right.bytes,
                        left.sum_ns + right.sum_ns,
                        left.max_ns > right.max_ns ? left.max_ns : right.max_ns};
    }
    for (int i = kSlices / 2; i < kSlices; ++i) slices_[static_cast<std::size_t>(i)] = {};
    ++shift_;
    // Rounded up, so a half-filled last slice stays covered: 5 becomes 3.
    covered_ = (covered_ + 1) / 2;
    index >>= 1;
  }
  current_end_ns_ = 0;  // the next operation finds its slice at the new width
  return index;
}

void PassTimeline::move_to(std::uint64_t since_start_ns) {
  std::uint64_t index = (since_start_ns / 1000) >> shift_;
  if (index >= kSlices) index = widen_to(index);
  current_ = index;
  // With shift_ 2 and index 3 the slice ends at 16000 ns, itself outside it.
  current_end_ns_ = ((index + 1) << shift_) * 1000;
}

void PassTimeline::cover(std::int64_t span_ns) {
  if (span_ns <= 0) return;
  // The slice that holds the span's last nanosecond.
  std::uint64_t last = (static_cast<std::uint64_t>(span_ns - 1) / 1000) >> shift_;
  if (last >= kSlices) last = widen_to(last);
  if (static_cast<int>(last) + 1 > covered_) covered_ = static_cast<int>(last) + 1;
}

int PassTimeline::used() const {
  int used = covered_;
  for (int i = kSlices; i > used; --i) {
    if (slices_[static_cast<std::size_t>(i - 1)].operations > 0) return i;
  }
  return used;
}
