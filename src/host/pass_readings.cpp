/*
 * Reads small kernel files and getrusage into the structures of the report. Each file reading is
 * split in two: a read function fetches the text into a stack buffer, and a parse function works
 * on text alone, so it can be used without the file. A failure at either step gives nullopt, and
 * next_number does the number parsing for both formats.
 */
#include "host/pass_readings.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>

namespace {

// The start of file `path` (at most `size` bytes: these files are a few
// hundred) into `buffer`; its length, or nullopt when it cannot be read.
std::optional<std::size_t> read_start(const char* path, char* buffer, std::size_t size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ssize_t got;
  do {
    // One successful read is taken as the whole text; only a read interrupted by a signal is
    // repeated.
    got = ::read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got < 0) return std::nullopt;
  return static_cast<std::size_t>(got);
}

// The unsigned number at the start of `text` after blanks; `text` moves past it.
std::optional<std::uint64_t> next_number(std::string_view& text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  std::uint64_t value = 0;
  // from_chars takes no sign for an unsigned type and reports overflow as a failure, so "-1" or a
  // number beyond 64 bits gives nullopt and leaves `text` where it was.
  const auto [end, failure] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (failure != std::errc{}) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

constexpr std::uint64_t kSectorBytes = 512;

}  // namespace

std::optional<DeviceCounters> parse_device_counters(std::string_view text) {
  std::uint64_t fields[10];
  for (std::uint64_t& field : fields) {
    const std::optional<std::uint64_t> value = next_number(text);
    if (!value) return std::nullopt;
    field = *value;
  }
  // Indexes 0 and 4 are requests, 2 and 6 sectors, 9 the busy time; 8 sectors become 4096 bytes.
  // Merges, per-direction times and requests in flight are read only to get past them.
  return DeviceCounters{fields[0], fields[2] * kSectorBytes, fields[4], fields[6] * kSectorBytes,
                        fields[9]};
}

std::optional<DeviceCounters> read_device_counters(const std::string& file) {
  char buffer[512];
  const std::optional<std::size_t> size = read_start(file.c_str(), buffer, sizeof buffer);
  if (!size) return std::nullopt;
  return parse_device_counters(std::string_view(buffer, *size));
}

std::optional<DeviceCounters> read_device_counters(const std::vector<std::string>& files) {
  if (files.empty()) return std::nullopt;
  DeviceCounters sum;
  for (const std::string& file : files) {
    const std::optional<DeviceCounters> one = read_device_counters(file);
    // One unreadable device voids the whole sum, since a partial total would look like a real but
    // smaller one.
    if (!one) return std::nullopt;
    sum.reads += one->reads;
    sum.read_bytes += one->read_bytes;
    sum.writes += one->writes;
    sum.write_bytes += one->write_bytes;
    sum.busy_milliseconds += one->busy_milliseconds;
  }
  return sum;
}

std::optional<ProcessIo> parse_process_io(std::string_view text) {
  std::optional<std::uint64_t> read_bytes;
  std::optional<std::uint64_t> write_bytes;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, colon);
    line.remove_prefix(colon + 1);
    // The whole name is compared, so "cancelled_write_bytes" is not taken for "write_bytes". A
    // value that does not parse leaves the field empty and fails the check after the loop.
    if (name == "read_bytes") read_bytes = next_number(line);
    if (name == "write_bytes") write_bytes = next_number(line);
  }
  if (!read_bytes || !write_bytes) return std::nullopt;
  return ProcessIo{*read_bytes, *write_bytes};
}

std::optional<ProcessIo> read_process_io() {
  char buffer[1024];
  const std::optional<std::size_t> size = read_start("/proc/self/io", buffer, sizeof buffer);
  if (!size) return std::nullopt;
  return parse_process_io(std::string_view(buffer, *size));
}

std::optional<ResourceUse> read_resource_use() {
  rusage use{};
  if (::getrusage(RUSAGE_SELF, &use) != 0) return std::nullopt;
  const auto microseconds = [](const timeval& time) {
    // Widened before the multiplication so that it runs in 64 bits; 2 s and 500000 µs give
    // 2500000.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000 + time.tv_usec;
  };
  return ResourceUse{microseconds(use.ru_utime), microseconds(use.ru_stime), use.ru_nivcsw};
}
