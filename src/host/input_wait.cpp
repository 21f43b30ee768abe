#include "host/input_wait.h"

#include <poll.h>

#include <cerrno>

bool wait_for_fd_input(int fd, int timeout_ms) {
  pollfd input{fd, POLLIN, 0};
  const int ready = poll(&input, 1, timeout_ms);
  if (ready < 0) return errno == EINTR;
  if (ready == 0 || (input.revents & POLLIN)) return true;
  return (input.revents & (POLLHUP | POLLNVAL | POLLERR)) == 0;
}
