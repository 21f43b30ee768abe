// The readings around each timed test (report/pass_readings.h) as the host
// gives them: each reads one small file of /sys or /proc, or makes one
// call. A reading the host cannot give is nullopt, never a zero.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/pass_readings.h"

// The counters in the block device's stat file `file` (host/counted_devices.h).
std::optional<DeviceCounters> read_device_counters(const std::string& file);
// The sum of the counters in `files` (a btrfs file system's devices);
// nullopt for none, or when one cannot be read.
std::optional<DeviceCounters> read_device_counters(const std::vector<std::string>& files);
// The text of such a file: read requests, merges, sectors and
// milliseconds, then the same for writes, requests in flight, busy
// milliseconds, ... (sectors of 512 bytes). Needs the first ten fields.
std::optional<DeviceCounters> parse_device_counters(std::string_view text);

// read_bytes and write_bytes of /proc/self/io.
std::optional<ProcessIo> read_process_io();
// The text of such a file, "name: value" lines; both fields needed.
std::optional<ProcessIo> parse_process_io(std::string_view text);

// The process's processor times and involuntary context switches.
std::optional<ResourceUse> read_resource_use();
