#include "host/write_fully.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/break_check.h"
#include "clock/monotonic_clock.h"

namespace {

// Sleeps until `fd` takes more bytes (or reports why it never will, which
// the next write then tells), or a signal that ends the program comes.
void wait_until_writable(int fd) {
  pollfd output{fd, POLLOUT, 0};
  while (poll(&output, 1, -1) < 0 && errno == EINTR && !ending_signal_arrived()) {
  }
}

// The writing after a signal that ends the program: each piece only once
// poll() says the descriptor has room, and no larger than a pipe then takes
// without blocking, until the moment is over.
bool write_while_taken(int fd, const char* next, std::size_t length) {
  const std::int64_t end = monotonic_milliseconds() + kEndingWaitMs;
  while (length > 0) {
    const std::int64_t left = end - monotonic_milliseconds();
    pollfd output{fd, POLLOUT, 0};
    const int ready = left > 0 ? poll(&output, 1, static_cast<int>(left)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      errno = EINTR;
      return false;
    }
    const std::size_t piece = length < PIPE_BUF ? length : PIPE_BUF;
    const ssize_t written = ::write(fd, next, piece);
    if (written > 0) {
      next += written;
      length -= static_cast<std::size_t>(written);
    } else if (written == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      if (written == 0) errno = EIO;
      return false;
    }
  }
  return true;
}

}  // namespace

bool write_fully(int fd, const void* bytes, std::size_t length) {
  const char* next = static_cast<const char*>(bytes);
  if (ending_signal_arrived()) return write_while_taken(fd, next, length);
  while (length > 0) {
    const ssize_t written = ::write(fd, next, length);
    if (written > 0) {
      next += written;
      length -= static_cast<std::size_t>(written);
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_until_writable(fd);
    } else if (written == 0 || errno != EINTR) {
      if (written == 0) errno = EIO;
      return false;
    }
    // A write cut short, or a wait for room, with a signal that ends the
    // program come meanwhile: the rest goes as the reader takes it, for the
    // bounded moment.
    if (length > 0 && ending_signal_arrived()) return write_while_taken(fd, next, length);
  }
  return true;
}
