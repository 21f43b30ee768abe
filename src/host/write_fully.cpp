#include "host/write_fully.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// Sleeps until `fd` takes more bytes (or reports why it never will, which
// the next write then tells).
void wait_until_writable(int fd) {
  pollfd output{fd, POLLOUT, 0};
  while (poll(&output, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool write_fully(int fd, const void* bytes, std::size_t length) {
  const char* next = static_cast<const char*>(bytes);
  while (length > 0) {
    const ssize_t written = ::write(fd, next, length);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_until_writable(fd);
      continue;
    }
    if (written <= 0) return false;
    next += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}
