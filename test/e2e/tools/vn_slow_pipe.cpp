// Runs a command with its standard output on a pipe whose write end is
// non-blocking, and starts reading the pipe only after a delay, so that the
// command meets a full pipe (EAGAIN) before anyone reads:
//   vn_slow_pipe DELAY_MS COMMAND [ARGUMENTS...]
// What the command wrote goes to this program's standard output. The exit
// status is the command's, or 128 + the signal that ended it.
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vn_slow_pipe DELAY_MS COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  const long delay_ms = std::strtol(argv[1], nullptr, 10);
  int ends[2];
  if (pipe(ends) != 0) return 2;
  const int flags = fcntl(ends[1], F_GETFL);
  if (flags < 0 || fcntl(ends[1], F_SETFL, flags | O_NONBLOCK) != 0) return 2;

  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  close(ends[1]);

  timespec delay{delay_ms / 1000, (delay_ms % 1000) * 1'000'000};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(ends[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(STDOUT_FILENO, buffer + done, static_cast<size_t>(got - done));
      if (put <= 0) return 2;
      done += put;
    }
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 2;
}
