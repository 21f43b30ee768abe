// A scratch host directory mapped to a drive letter for the file tests.
// Removing it closes every channel and restores the real file host.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <string>

#include "base/error_number.h"
#include "files/channel_table.h"
#include "files/drive_map.h"
#include "files/file_deletion.h"
#include "files/file_host.h"
#include "files/line_channels.h"
#include "files/own_files.h"
#include "files/record_channels.h"

class ScratchDrive {
 public:
  explicit ScratchDrive(char letter = 'C') {
    char pattern[] = "/tmp/vn_files_XXXXXX";
    directory_ = ::mkdtemp(pattern);
    clear_drive_map();
    set_drive_directory(letter, directory_);
  }
  ~ScratchDrive() {
    set_file_host(nullptr);
    try {
      close_all_files();
    } catch (const RunError&) {
    }
    clear_drive_map();
    forget_any_made_file();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  const std::string& directory() const { return directory_; }
  std::string path(const std::string& name) const {
    return directory_ + "/" + name;
  }
  bool exists(const std::string& name) const {
    return ::access(path(name).c_str(), F_OK) == 0;
  }
  std::string contents(const std::string& name) const {
    std::string bytes;
    const int fd = ::open(path(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "<missing>";
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
      bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
  }
  void put(const std::string& name, const std::string& bytes) const {
    const int fd = ::open(path(name).c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written =
        ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
  }
  // Things other than a regular file, made at `name`; false on failure.
  bool make_fifo(const std::string& name) const {
    return ::mkfifo(path(name).c_str(), 0666) == 0;
  }
  bool make_directory(const std::string& name) const {
    return ::mkdir(path(name).c_str(), 0777) == 0;
  }
  // A Unix socket bound at `name`; the socket itself is closed again, the
  // entry stays.
  bool make_socket(const std::string& name) const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string where = path(name);
    if (where.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, where.c_str(), where.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
  }
  // The type bits (S_IFMT) of the entry at `name` itself; 0 when missing.
  mode_t type_of(const std::string& name) const {
    struct stat st;
    return ::lstat(path(name).c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
  }

 private:
  std::string directory_;
};

// The number that `action` raises, or 0 when it raises none.
template <typename Action>
ErrorNumber error_of(Action&& action) {
  try {
    action();
  } catch (const RunError& raised) {
    return raised.number();
  }
  return 0;
}

// The cause the error raised by `action` carries; empty when none is raised.
template <typename Action>
std::string cause_of(Action&& action) {
  try {
    action();
  } catch (const RunError& raised) {
    return raised.cause();
  }
  return "";
}

// Outcomes of run_in_child other than an exit status.
inline constexpr int kChildHung = -1;     // still running after the limit
inline constexpr int kChildCrashed = -2;  // ended by another signal

// Runs `action` (returning 0 to 255) in a child process, so that an action
// that blocks fails the test instead of holding it: the child is ended by
// SIGALRM after `seconds`. Returns the action's result, or kChildHung or
// kChildCrashed.
template <typename Action>
int run_in_child(Action&& action, unsigned seconds = 5) {
  const pid_t pid = ::fork();
  if (pid < 0) return kChildCrashed;
  if (pid == 0) {
    ::alarm(seconds);
    ::_exit(action());
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? kChildHung
                                                            : kChildCrashed;
}
