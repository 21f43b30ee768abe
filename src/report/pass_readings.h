// What the host shows around one timed test, read just before and just
// after its span, outside it: the counters of the block devices behind the
// drive's directory, this process's own storage transfers and its use
// of the processor. The host fills these (host/pass_readings.h); the report
// gives the differences over each test.
#pragma once

#include <cstdint>
#include <optional>

// From the stat files in /sys of the devices behind the drive, added up
// (host/counted_devices.h). Every process's transfers on them count.
struct DeviceCounters {
  std::uint64_t reads = 0;  // read requests completed
  std::uint64_t read_bytes = 0;
  std::uint64_t writes = 0;  // write requests completed
  std::uint64_t write_bytes = 0;
  std::uint64_t busy_milliseconds = 0;  // time with a request in flight
};

// From /proc/self/io: what this process caused to be read from or sent to
// the storage layer.
struct ProcessIo {
  std::uint64_t read_bytes = 0;
  std::uint64_t write_bytes = 0;
};

// From getrusage(RUSAGE_SELF).
struct ResourceUse {
  std::int64_t user_microseconds = 0;
  std::int64_t system_microseconds = 0;
  std::int64_t involuntary_switches = 0;  // the processor taken away
};

// `after` less `before`, or nullopt when either is missing or a counter
// went back (the device was reset).
std::optional<DeviceCounters> counters_between(const std::optional<DeviceCounters>& before,
                                               const std::optional<DeviceCounters>& after);
std::optional<ProcessIo> io_between(const std::optional<ProcessIo>& before,
                                    const std::optional<ProcessIo>& after);
std::optional<ResourceUse> use_between(const std::optional<ResourceUse>& before,
                                       const std::optional<ResourceUse>& after);
