/*
 * Finishes transfers that did not move everything asked for: repeats a call cut short by a signal,
 * and passes a short count back as it is.
 */
#include "files/counted_transfers.h"

TransferCounts counted_transfers;

ssize_t counted_transfers_detail::read_rest(int fd, void* buffer, std::size_t count, ssize_t n) {
  while (n < 0 && errno == EINTR) {
    // The inline caller counted the first try, so only repeats count here.
    ++counted_transfers.reads;
    n = ::read(fd, buffer, count);
  }
  if (n < 0) return -errno;
  counted_transfers.bytes += static_cast<std::uint64_t>(n);
  return n;
}

ssize_t counted_transfers_detail::write_rest(int fd, const void* buffer, std::size_t count,
                                             ssize_t n) {
  while (n < 0 && errno == EINTR) {
    ++counted_transfers.writes;
    n = ::write(fd, buffer, count);
  }
  if (n < 0) return -errno;
  counted_transfers.bytes += static_cast<std::uint64_t>(n);
  return n;
}
