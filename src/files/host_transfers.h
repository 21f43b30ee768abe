// The reads, writes and positionings of the channel files, through the
// installed FileHost. While that is the POSIX host, as start-up plugs it in,
// they are the counted POSIX transfers (files/counted_transfers.h), inline,
// without a virtual call between the timed loops and each system call.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "files/counted_transfers.h"
#include "files/file_host.h"

inline ssize_t host_read(int fd, void* buffer, std::size_t count) {
  if (file_host_detail::counted_posix) [[likely]] return posix_read(fd, buffer, count);
  return file_host().read(fd, buffer, count);
}

inline ssize_t host_write(int fd, const void* buffer, std::size_t count) {
  if (file_host_detail::counted_posix) [[likely]] return posix_write(fd, buffer, count);
  return file_host().write(fd, buffer, count);
}

// lseek(fd, offset, SEEK_SET) on the installed host.
inline off_t host_seek(int fd, off_t offset) {
  if (file_host_detail::counted_posix) [[likely]] return posix_seek(fd, offset);
  return file_host().seek(fd, offset);
}
