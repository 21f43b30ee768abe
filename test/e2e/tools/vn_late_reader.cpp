// Runs a command with its standard output on a pipe of one page that
// nobody reads, sends the command a signal once it has slept in a write
// to its standard output for a moment, and only then reads:
//   vn_late_reader SIGNAL READ_AFTER_MS COMMAND [ARGUMENTS...]
// READ_AFTER_MS after the signal the pipe is read to its end, and what the
// command wrote goes to this program's standard output. Standard error gets
// "ended after N ms" (the time from the signal to the command's end, as
// seen in steps of 10 ms; "ended after reading" when it ended only once
// read). The exit status is the command's, or 128 + the signal that ended
// it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

void sleep_ms(long ms) {
  timespec delay{ms / 1000, (ms % 1000) * 1'000'000};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

int status_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: vn_late_reader SIGNAL READ_AFTER_MS COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  const int signal_number = std::atoi(argv[1]);
  const long read_after_ms = std::strtol(argv[2], nullptr, 10);
  alarm(60);
  int ends[2];
  if (pipe(ends) != 0) return 2;
  if (fcntl(ends[1], F_SETPIPE_SZ, 4096) <= 0) return 2;

  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  close(ends[1]);

  // In write(1, ...) now and a moment later: the writer waits for room.
  char syscall_name[64];
  std::snprintf(syscall_name, sizeof syscall_name, "/proc/%d/syscall", static_cast<int>(child));
  for (int blocked_for = 0; blocked_for < 20;) {
    char call[16] = {};
    const int fd = open(syscall_name, O_RDONLY);
    const ssize_t got = fd >= 0 ? read(fd, call, sizeof call - 1) : -1;
    if (fd >= 0) close(fd);
    blocked_for = got > 0 && std::strncmp(call, "1 0x1 ", 6) == 0 ? blocked_for + 1 : 0;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "the command ended before the pipe was full\n");
      return 2;
    }
    sleep_ms(10);
  }
  kill(child, signal_number);
  const long signalled = now_ms();
  int status = 0;
  bool ended = false;
  while (now_ms() - signalled < read_after_ms) {
    if (!ended && waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      std::fprintf(stderr, "ended after %ld ms\n", now_ms() - signalled);
    }
    sleep_ms(10);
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
  if (!ended) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::fprintf(stderr, "ended after reading\n");
  }
  return status_of(status);
}
