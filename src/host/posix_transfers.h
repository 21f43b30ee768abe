// The POSIX host's reads, writes and positionings, inline, so that the
// record and line transfers make their system calls straight from the
// file services' own code: a virtual call between the loop and each system
// call cost a default run about 2 % of its wall time.
//
// Each call is counted in host_transfers: one increment per system call (a
// retry after EINTR included) and the bytes it moved. Results follow the
// FileHost convention: minus the errno on failure.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "files/file_host.h"

namespace posix_transfers_detail {
// After a read or write that failed: minus its errno, or, when a signal cut
// it short (EINTR), the call made again until it is not, each try counted.
// Out of line, so that the common path keeps nothing but the call, the
// counts and the test of its result.
ssize_t read_again(int fd, void* buffer, std::size_t count);
ssize_t write_again(int fd, const void* buffer, std::size_t count);
}  // namespace posix_transfers_detail

inline ssize_t posix_read(int fd, void* buffer, std::size_t count) {
  ++host_transfers.reads;
  const ssize_t n = ::read(fd, buffer, count);
  if (n < 0) [[unlikely]] return posix_transfers_detail::read_again(fd, buffer, count);
  host_transfers.bytes += static_cast<std::uint64_t>(n);
  return n;
}

inline ssize_t posix_write(int fd, const void* buffer, std::size_t count) {
  ++host_transfers.writes;
  const ssize_t n = ::write(fd, buffer, count);
  if (n < 0) [[unlikely]] return posix_transfers_detail::write_again(fd, buffer, count);
  host_transfers.bytes += static_cast<std::uint64_t>(n);
  return n;
}

// lseek(fd, offset, SEEK_SET).
inline off_t posix_seek(int fd, off_t offset) {
  ++host_transfers.positionings;
  const off_t at = ::lseek(fd, offset, SEEK_SET);
  return at < 0 ? static_cast<off_t>(-errno) : at;
}
