#include "host/waits.h"

#include <poll.h>

#include <cerrno>
#include <cstdint>

#include "clock/monotonic_clock.h"

bool wait_for_fd_input(int fd, int timeout_ms) {
  pollfd input{fd, POLLIN, 0};
  const int ready = poll(&input, 1, timeout_ms);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return true;
  // A terminal that hung up reports POLLIN too (a read ends at once), but it
  // has nothing more to give: waiting again would wake at once, for ever.
  return (input.revents & (POLLHUP | POLLNVAL | POLLERR)) == 0;
}

void pause_moment(int milliseconds) {
  const std::int64_t end = monotonic_milliseconds() + milliseconds;
  int left = milliseconds;
  while (poll(nullptr, 0, left) < 0 && errno == EINTR) {
    const std::int64_t rest = end - monotonic_milliseconds();
    if (rest <= 0) return;
    left = static_cast<int>(rest < milliseconds ? rest : milliseconds);
  }
}
