#include "host/report_files.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/break_check.h"
#include "clock/monotonic_clock.h"
#include "host/report_paths.h"
#include "host/write_fully.h"

namespace {

// How often a FIFO without a reader is tried again.
constexpr int kReaderRetryMs = 50;

std::string error_text(int number) { return number != 0 ? std::strerror(number) : "failed"; }

// True when the regular file `st` describes is where standard output goes.
bool is_standard_output(const struct stat& st) {
  struct stat out {};
  return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && out.st_dev == st.st_dev &&
         out.st_ino == st.st_ino;
}

// Six letters or digits, different from run to run.
std::string random_suffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) ^
                             (static_cast<unsigned long long>(::getpid()) << 20);
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
    }
  }
  std::string suffix;
  for (const unsigned char byte : bytes) suffix += kLetters[byte % (sizeof kLetters - 1)];
  return suffix;
}

// Makes the temporary file of `file` in its held directory, readable by
// its owner alone while it is empty: "." and FILE's name and six random
// characters, or a short name of its own where that would be too long.
// 0, or the errno.
int make_temporary(ReportFile& file, std::size_t longest) {
  const std::string stem = file.name.size() + 8 <= longest ? "." + file.name + "." : ".vn-report.";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = stem + random_suffix();
    int fd;
    do {
      fd = ::openat(file.directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      file.temporary = name;
      file.temporary_fd = fd;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

void close_quietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// True when the temporary file's name still holds the file made for it.
bool temporary_in_place(const ReportFile& file) {
  struct stat made {};
  struct stat named {};
  return ::fstat(file.temporary_fd, &made) == 0 &&
         ::fstatat(file.directory, file.temporary.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         made.st_dev == named.st_dev && made.st_ino == named.st_ino;
}

// The name in /proc by which `fd` opens the object it holds.
std::string proc_name(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool ended(const ReportCalls& calls) { return calls.ended != nullptr && calls.ended(); }

// True when the user may write into the object `found` holds.
bool may_write(const ReportPath& found) {
  if (::access(proc_name(found.object).c_str(), W_OK) == 0) return true;
  if (errno != ENOENT || found.name.empty()) return false;
  return ::faccessat(found.directory, found.name.c_str(), W_OK, 0) == 0;
}

// In a sticky directory only root and the owner of a file or of the
// directory may remove or replace the file.
bool may_remove(const struct stat& directory, const struct stat& existing) {
  const uid_t user = ::geteuid();
  return (directory.st_mode & S_ISVTX) == 0 || user == 0 || existing.st_uid == user ||
         directory.st_uid == user;
}

// Takes what the walk found into `file` as the report's kind; empty, or the
// problem. `found` is released on a problem; on success `file` holds what
// it needs of it.
std::string take_found(ReportPath& found, ReportFile& file) {
  const struct stat& st = found.object_st;
  const std::string& path = file.shown;
  file.target = found.text;
  if (found.object >= 0) {
    if (S_ISDIR(st.st_mode)) return path + " is a directory";
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
      if (S_ISFIFO(st.st_mode) && !found.name.empty() &&
          foreign_in_sticky_directory(found.directory_st, st.st_uid)) {
        return "cannot write " + found.text + ": another user's FIFO in a sticky directory";
      }
      if (!may_write(found)) return "cannot write " + path + ": " + error_text(errno);
      file.kind = ReportFile::Kind::kDevice;
      file.fifo = S_ISFIFO(st.st_mode);
      std::swap(file.object, found.object);
      std::swap(file.directory, found.directory);
      file.name = found.name;
      return "";
    }
    if (!S_ISREG(st.st_mode)) return path + " is neither a file nor a character device";
    if (is_standard_output(st)) return "";
    if (found.name.empty()) return "cannot replace " + path + ": it has no name in a directory";
    if (foreign_in_sticky_directory(found.directory_st, st.st_uid)) {
      return "cannot replace " + found.text + ": another user's file in a sticky directory";
    }
    // The directory owner's file: the kernel refuses the rename over it to
    // any user but root and that owner.
    if (!may_remove(found.directory_st, st)) return "cannot replace " + found.text + ": " + error_text(EPERM);
    file.replaces = true;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    file.mode = st.st_mode & 0777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    file.mode = 0666 & ~mask;
  }
  file.kind = ReportFile::Kind::kReplaced;
  file.name = found.name;
  if (::faccessat(found.directory, ".", W_OK | X_OK, 0) != 0) {
    return "cannot write in " + found.directory_text + ": " + error_text(errno);
  }
  std::swap(file.directory, found.directory);
  const long limit = ::fpathconf(file.directory, _PC_NAME_MAX);
  const std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
  const int made = file.name.size() > longest ? ENAMETOOLONG : make_temporary(file, longest);
  if (made != 0) return "cannot write in " + found.directory_text + ": " + error_text(made);
  return "";
}

// Opens the device or FIFO `file` holds for writing without blocking: the
// object itself through /proc, else by its name, checked to be the same
// object. -1 with errno.
int open_object(const ReportFile& file) {
  const int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(proc_name(file.object).c_str(), flags);
  if (fd >= 0 || errno != ENOENT || file.name.empty()) return fd;
  fd = ::openat(file.directory, file.name.c_str(), flags | O_NOFOLLOW);
  struct stat opened {};
  struct stat held {};
  if (fd >= 0 && (::fstat(fd, &opened) != 0 || ::fstat(file.object, &held) != 0 ||
                  opened.st_dev != held.st_dev || opened.st_ino != held.st_ino)) {
    ::close(fd);
    errno = ESTALE;
    return -1;
  }
  return fd;
}

// open_object, and for a FIFO without a reader (ENXIO) the wait for one.
// -1 with `failure` set, or with file.given_up.
int open_for_writing(ReportFile& file, const ReportCalls& calls, std::string& failure) {
  const bool bounded = ending_signal_arrived();
  const std::int64_t end = monotonic_milliseconds() + kEndingWaitMs;
  for (bool told = false;;) {
    const int fd = open_object(file);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    if (!file.fifo || errno != ENXIO) {
      failure = error_text(errno);
      return -1;
    }
    if (ended(calls)) {
      file.given_up = true;
      return -1;
    }
    if (bounded && monotonic_milliseconds() >= end) {
      failure = "no reader";
      return -1;
    }
    if (!told && !bounded && calls.tell != nullptr) calls.tell("waiting for a reader of " + file.shown);
    told = true;
    ::poll(nullptr, 0, kReaderRetryMs);  // a signal cuts the sleep short
  }
}

// The outcome of a report written into a stream: a reader gone is no
// failure; a write a signal that ends the program cut short is given up.
std::string stream_outcome(bool written, int failure, ReportFile& file) {
  if (written || failure == EPIPE) return "";
  if (failure == EINTR && ending_signal_arrived()) {
    file.given_up = true;
    return "";
  }
  return error_text(failure);
}

std::string write_device(ReportFile& file, std::string_view text, const ReportCalls& calls) {
  std::string failure;
  const int fd = open_for_writing(file, calls, failure);
  close_quietly(file.object);
  close_quietly(file.directory);
  if (fd < 0) return failure;
  // Written blocking, as standard output is: a signal that ends the
  // program cuts a waiting write short.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  errno = 0;
  bool written = write_fully(fd, text.data(), text.size());
  int error = errno;
  if (::close(fd) != 0 && written && errno != EINTR) {
    written = false;
    error = errno;
  }
  return stream_outcome(written, error, file);
}

// Gives up the temporary file of `file`: removed while it is still the one
// made, closed.
void remove_temporary(ReportFile& file) {
  if (file.temporary_fd >= 0 && temporary_in_place(file)) {
    ::unlinkat(file.directory, file.temporary.c_str(), 0);
  }
  close_quietly(file.temporary_fd);
  close_quietly(file.directory);
}

// What `st`, found at a report's name, is called in a refusal.
const char* kind_name(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISFIFO(st.st_mode)) return "FIFO";
  if (S_ISREG(st.st_mode)) return "file";
  return "file of another kind";
}

// Renames the temporary file of `file` to its name. A name that was free
// at the check is taken only while it is still free (another user may put
// something there during the run, which root's rename would replace); if
// something came, it is replaced only when the rules of the check let it.
// Empty, or why the report is not in place.
std::string put_in_place(const ReportFile& file) {
  const char* from = file.temporary.c_str();
  const char* to = file.name.c_str();
  for (int attempt = 0; !file.replaces && attempt < 100; ++attempt) {
    if (::renameat2(file.directory, from, file.directory, to, RENAME_NOREPLACE) == 0) return "";
    if (errno == EINVAL) break;  // a file system without it: the rename below
    if (errno != EEXIST) return error_text(errno);
    struct stat directory {};
    struct stat there {};
    if (::fstat(file.directory, &directory) != 0) return error_text(errno);
    if (::fstatat(file.directory, to, &there, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // gone again: try once more
      return error_text(errno);
    }
    if (foreign_in_sticky_directory(directory, there.st_uid)) {
      return "cannot replace " + file.target + ": another user's " + kind_name(there) +
             " put there in a sticky directory";
    }
    break;  // the user's own (or the directory owner's): replaced as usual
  }
  if (::renameat(file.directory, from, file.directory, to) != 0) return error_text(errno);
  return "";
}

std::string write_replaced(ReportFile& file, std::string_view text, const ReportCalls& calls) {
  errno = 0;
  bool written = ::fchmod(file.temporary_fd, file.mode) == 0 &&
                 write_fully(file.temporary_fd, text.data(), text.size()) &&
                 ::fsync(file.temporary_fd) == 0;
  int failure = errno;
  if (ended(calls)) {
    // The report was made before the signal: it would tell of a run that
    // was not broken.
    remove_temporary(file);
    file.given_up = true;
    return "";
  }
  if (written && !temporary_in_place(file)) {
    // Someone moved the temporary file away: what is at its name now is
    // not the report.
    close_quietly(file.temporary_fd);
    close_quietly(file.directory);
    return "the temporary file " + file.temporary + " was replaced";
  }
  if (!written) {
    remove_temporary(file);
    return error_text(failure);
  }
  if (::close(file.temporary_fd) != 0) {
    file.temporary_fd = -1;
    failure = errno;
    ::unlinkat(file.directory, file.temporary.c_str(), 0);
    close_quietly(file.directory);
    return error_text(failure);
  }
  file.temporary_fd = -1;
  const std::string refused = put_in_place(file);
  if (refused.empty()) {
    close_quietly(file.directory);
    return "";
  }
  ::unlinkat(file.directory, file.temporary.c_str(), 0);
  close_quietly(file.directory);
  return refused;
}

}  // namespace

std::string prepare_report_file(const std::string& path, ReportFile& file) {
  file = ReportFile{};
  file.shown = path;
  if (path == "-") return "";
  if (path.back() == '/') return path + " is a directory";
  ReportPath found;
  std::string problem = walk_report_path(path, found);
  if (problem.empty()) problem = take_found(found, file);
  release_report_path(found);
  if (!problem.empty()) discard_report_file(file);
  if (!problem.empty() || file.kind == ReportFile::Kind::kStandardOutput) {
    const std::string shown = file.shown;
    file = ReportFile{};
    file.shown = shown;
  }
  return problem;
}

std::string write_report_file(ReportFile& file, std::string_view text, const ReportCalls& calls) {
  switch (file.kind) {
    case ReportFile::Kind::kStandardOutput: {
      errno = 0;
      const bool written = write_fully(STDOUT_FILENO, text.data(), text.size());
      return stream_outcome(written, errno, file);
    }
    case ReportFile::Kind::kDevice:
      return write_device(file, text, calls);
    case ReportFile::Kind::kReplaced:
      if (file.temporary_fd < 0) return error_text(EBADF);
      return write_replaced(file, text, calls);
  }
  return "";
}

void discard_report_file(ReportFile& file) {
  remove_temporary(file);
  close_quietly(file.object);
}
