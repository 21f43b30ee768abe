/*
 * Subtracts two readings of the same counters, field by field, through the two take overloads. The
 * three public functions share one pattern: nullopt if either reading is missing, then a chain of
 * take calls that fills a fresh result. A reading counts as a whole or not at all: one counter
 * that went back discards the others too.
 */
#include "report/pass_readings.h"

namespace {

// `after` - `before` into `out`; false when the counter went back.
bool take(std::uint64_t before, std::uint64_t after, std::uint64_t& out) {
  // Tested before subtracting, since an unsigned difference below zero would wrap round to a huge
  // count. Equal readings pass and give 0.
  if (after < before) return false;
  out = after - before;
  return true;
}

// The signed twin, for the fields of ResourceUse.
bool take(std::int64_t before, std::int64_t after, std::int64_t& out) {
  if (after < before) return false;
  out = after - before;
  return true;
}

}  // namespace

std::optional<DeviceCounters> counters_between(const std::optional<DeviceCounters>& before,
                                               const std::optional<DeviceCounters>& after) {
  if (!before || !after) return std::nullopt;
  DeviceCounters d;
  // The chain stops at the first counter that went back and leaves `d` partly filled, so `d` may
  // be returned only from inside this branch. A counter added to the struct needs its own take
  // here, or its difference stays 0.
  if (take(before->reads, after->reads, d.reads) &&
      take(before->read_bytes, after->read_bytes, d.read_bytes) &&
      take(before->writes, after->writes, d.writes) &&
      take(before->write_bytes, after->write_bytes, d.write_bytes) &&
      take(before->busy_milliseconds, after->busy_milliseconds, d.busy_milliseconds)) {
    return d;
  }
  return std::nullopt;
}

std::optional<ProcessIo> io_between(const std::optional<ProcessIo>& before,
                                    const std::optional<ProcessIo>& after) {
  if (!before || !after) return std::nullopt;
  ProcessIo d;
  if (take(before->read_bytes, after->read_bytes, d.read_bytes) &&
      take(before->write_bytes, after->write_bytes, d.write_bytes)) {
    return d;
  }
  return std::nullopt;
}

std::optional<ResourceUse> use_between(const std::optional<ResourceUse>& before,
                                       const std::optional<ResourceUse>& after) {
  if (!before || !after) return std::nullopt;
  ResourceUse d;
  if (take(before->user_microseconds, after->user_microseconds, d.user_microseconds) &&
      take(before->system_microseconds, after->system_microseconds, d.system_microseconds) &&
      take(before->involuntary_switches, after->involuntary_switches, d.involuntary_switches)) {
    return d;
  }
  return std::nullopt;
}
