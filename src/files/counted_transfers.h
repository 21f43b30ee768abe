// The reads, writes and positionings of the channel files as the POSIX
// host makes them, inline, so that the record and line transfers make their
// system calls straight from the file services' own code: a virtual call
// between the loop and each system call cost a default run about 2 % of its
// wall time. files/host_transfers.h calls them while start-up has plugged
// in the POSIX host (host/posix_file_host.h), whose read, write and seek are
// these same calls. Needs nothing but the system's own headers.
//
// Each call is counted in counted_transfers: one increment per system call
// (a retry after EINTR included) and the bytes it moved. Results follow the
// FileHost convention: minus the errno on failure.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

// The reads, writes and positionings made (each system call, a retry after
// EINTR included) and the bytes they moved. Only channel files are read,
// written and positioned this way, so these are the test file's transfers.
// A test's own file host counts nothing.
struct TransferCounts {
  std::uint64_t reads = 0;
  std::uint64_t writes = 0;
  std::uint64_t positionings = 0;
  std::uint64_t bytes = 0;
};
extern TransferCounts counted_transfers;

// The transfers from `before` to `after`.
inline TransferCounts transfers_between(const TransferCounts& before,
                                        const TransferCounts& after) {
  return {after.reads - before.reads, after.writes - before.writes,
          after.positionings - before.positionings, after.bytes - before.bytes};
}

namespace counted_transfers_detail {
// After a read or write that did not move all `count` bytes (`n`, its
// result): the bytes it moved counted and `n` as it is; or, when it failed,
// minus its errno, or, when a signal cut it short (EINTR), the call made
// again until it is not, each try counted. Out of line, so that the common
// path keeps nothing but the call, the counts and one test of its result.
ssize_t read_rest(int fd, void* buffer, std::size_t count, ssize_t n);
ssize_t write_rest(int fd, const void* buffer, std::size_t count, ssize_t n);
}  // namespace counted_transfers_detail

// On the common path a transfer moves all it was asked for: one test of
// the result, which a caller's own test for a whole transfer then repeats
// at no cost once inlined.
inline ssize_t posix_read(int fd, void* buffer, std::size_t count) {
  ++counted_transfers.reads;
  const ssize_t n = ::read(fd, buffer, count);
  if (static_cast<std::size_t>(n) != count) [[unlikely]] {
    return counted_transfers_detail::read_rest(fd, buffer, count, n);
  }
  counted_transfers.bytes += count;
  return n;
}

inline ssize_t posix_write(int fd, const void* buffer, std::size_t count) {
  ++counted_transfers.writes;
  const ssize_t n = ::write(fd, buffer, count);
  if (static_cast<std::size_t>(n) != count) [[unlikely]] {
    return counted_transfers_detail::write_rest(fd, buffer, count, n);
  }
  counted_transfers.bytes += count;
  return n;
}

// lseek(fd, offset, SEEK_SET).
inline off_t posix_seek(int fd, off_t offset) {
  ++counted_transfers.positionings;
  const off_t at = ::lseek(fd, offset, SEEK_SET);
  return at < 0 ? static_cast<off_t>(-errno) : at;
}
