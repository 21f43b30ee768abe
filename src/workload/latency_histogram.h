// The times of a test's single operations (--latency) in fixed memory:
// log-linear buckets as HdrHistogram lays them out. Below 256 ns each
// nanosecond has a bucket of its own; above, each power of two is cut into
// 128 equal buckets, so that a bucket is at most 1/128 (0.8 %) of its lowest
// time wide. Every time from 0 to 2^63 - 1 ns has a bucket; nothing is
// allocated after construction. The count, sum, least and greatest time
// are kept exactly besides.
//
// The buckets (57 KiB) are pages mapped for them alone, which the kernel
// gives zeroed: a page becomes the process's own only once an operation
// falls in it. (calloc clears a block of this size from the heap itself,
// every bucket before the run.)
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

class LatencyHistogram {
 public:
  static constexpr int kSubBuckets = 128;  // per power of two from 2^8 on
  static constexpr int kBucketCount = 256 + (62 - 8 + 1) * kSubBuckets;

  // The bucket that holds `nanoseconds`.
  static constexpr int bucket_of(std::uint64_t nanoseconds) {
    return static_cast<int>(bucket_offset(nanoseconds) - kFirstOffset);
  }
  // The least and the greatest time of bucket `index` (both included).
  static constexpr std::uint64_t bucket_lowest(int index) {
    if (index < 256) return static_cast<std::uint64_t>(index);
    const int shift = (index >> 7) - 1;
    return static_cast<std::uint64_t>((index & 127) + 128) << shift;
  }
  static constexpr std::uint64_t bucket_highest(int index) {
    if (index < 256) return static_cast<std::uint64_t>(index);
    const int shift = (index >> 7) - 1;
    return bucket_lowest(index) + ((std::uint64_t{1} << shift) - 1);
  }

  // Throws std::bad_alloc when there is no memory for the buckets.
  LatencyHistogram() : counts_(map_buckets()) {}

  // Adds one operation that took `nanoseconds`, below 2^63 (a difference
  // of readings of a clock that does not go back).
  void record(std::uint64_t nanoseconds) {
    record_but_sum(nanoseconds);
    sum_ += nanoseconds;
  }
  // The same, but for the sum, which the caller adds with add_to_sum: the
  // timed loops' laps, each timed from the reading of the one before, add
  // up to the span from the first's start to the last's end, so their sum
  // is added once, at the end of the test. Inline: the timed loops call it
  // once per operation with --latency.
  void record_but_sum(std::uint64_t nanoseconds) {
    // The offset's subtraction is folded into the address.
    ++counts_[bucket_offset(nanoseconds) - kFirstOffset];
    ++count_;
    if (nanoseconds < least_) least_ = nanoseconds;
    if (nanoseconds > greatest_) greatest_ = nanoseconds;
  }
  void add_to_sum(std::uint64_t nanoseconds) { sum_ += nanoseconds; }

  // Adds every operation of `other`, as if each had been recorded here.
  // Only the buckets that hold an operation are written to.
  void add(const LatencyHistogram& other) {
    if (other.count_ == 0) return;
    for (std::size_t index = 0; index < static_cast<std::size_t>(kBucketCount); ++index) {
      if (const std::uint64_t count = other.counts_[index]) counts_[index] += count;
    }
    count_ += other.count_;
    sum_ += other.sum_;
    if (other.least_ < least_) least_ = other.least_;
    if (other.greatest_ > greatest_) greatest_ = other.greatest_;
  }

  std::uint64_t count() const { return count_; }
  std::uint64_t sum() const { return sum_; }        // nanoseconds
  std::uint64_t least() const { return count_ > 0 ? least_ : 0; }  // 0 while empty
  std::uint64_t greatest() const { return greatest_; }
  std::uint64_t bucket_count(int index) const { return counts_[static_cast<std::size_t>(index)]; }

 private:
  // Room for a bucket of every 64-bit time, the 128 past the last
  // included, so that even a time at or above 2^63 (a clock gone back)
  // counts within the mapping; those 128 are never read.
  static constexpr std::size_t kBucketBytes = (kBucketCount + kSubBuckets) * sizeof(std::uint64_t);
  static std::uint64_t* map_buckets() {
    void* const pages =
        mmap(nullptr, kBucketBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    return static_cast<std::uint64_t*>(pages);
  }
  struct FreeCounts {
    void operator()(std::uint64_t* counts) const { munmap(counts, kBucketBytes); }
  };
  // The bucket of `nanoseconds` plus kFirstOffset, without a branch or a
  // division: from the time's bit length `power` (taken as 7 below 256 ns,
  // which leaves the time itself), a shift keeps its top 8 bits, 128 to
  // 255, and each power above 7 adds 128 buckets.
  static constexpr std::size_t kFirstOffset = 7 << 7;
  static constexpr std::size_t bucket_offset(std::uint64_t nanoseconds) {
    const std::uint64_t power = static_cast<std::uint64_t>(__builtin_clzll(nanoseconds | 255)) ^ 63;
    return (power << 7) + (nanoseconds >> (power - 7));
  }

  std::unique_ptr<std::uint64_t[], FreeCounts> counts_;
  std::uint64_t count_ = 0;
  std::uint64_t sum_ = 0;
  std::uint64_t least_ = UINT64_MAX;
  std::uint64_t greatest_ = 0;
};
