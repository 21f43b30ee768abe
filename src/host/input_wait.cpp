#include "host/input_wait.h"

#include <poll.h>

#include <cerrno>

bool wait_for_fd_input(int fd, int timeout_ms) {
  pollfd input{fd, POLLIN, 0};
  const int ready = poll(&input, 1, timeout_ms);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return true;
  // A terminal that hung up reports POLLIN too (a read ends at once), but it
  // has nothing more to give: waiting again would wake at once, for ever.
  return (input.revents & (POLLHUP | POLLNVAL | POLLERR)) == 0;
}
