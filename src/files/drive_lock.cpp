#include "files/drive_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "base/break_check.h"
#include "base/error_number.h"
#include "files/drive_map.h"
#include "files/file_host.h"
#include "files/host_errors.h"
#include "files/own_files.h"

namespace {

DriveGuard guard;
int directory_fd = -1;   // the drive's directory, held until the end
int made_file_fd = -1;   // where the test file's lock stands in: a
                         // descriptor of the last file made, which holds it

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The guard that can be had on the open directory `fd`, whose own lock
// failed with `reason` (0: it was taken).
GuardKind guard_kind(int fd, int reason) {
  FileHost& host = file_host();
  if (reason == 0) {
    return host.locks_only_this_mount(fd) ? GuardKind::kThisMountOnly : GuardKind::kDirectoryLock;
  }
  // A directory opened for its path alone answers no lock query; the test
  // file's lock shows whether it holds when the first file is made.
  if (is_access_denied(reason) || host.test_file_locks(fd) == 0) {
    return host.locks_only_this_mount(fd) ? GuardKind::kThisMountOnly : GuardKind::kTestFileLock;
  }
  return GuardKind::kNone;
}

}  // namespace

void lock_drive(std::string_view drive_letter) {
  check_break();
  if (drive_letter.size() != 1) return;
  const char letter = drive_letter.front();
  const std::string* directory = mapped_directory(letter);
  if (directory == nullptr) return;
  // A run repeated in this process (--runs) keeps the guard the first took:
  // a second lock on the directory would be refused by the first.
  if (directory_fd >= 0 && guard.letter == upper(letter)) return;
  FileHost& host = file_host();
  int reason = 0;
  int fd = host.open(AT_FDCWD, directory->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (is_access_denied(-fd)) {
    // A directory the user may search but not read: held for its path
    // alone, which serves as the base but takes no lock.
    reason = -fd;
    fd = host.open(AT_FDCWD, directory->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
  }
  if (fd < 0) return;
  if (reason == 0) {
    const int locked = host.lock_directory(fd);
    if (locked == -EWOULDBLOCK) {
      const pid_t holder = host.lock_holder(fd);
      host.close(fd);
      raise_error(error::kPermissionDenied, "lock_drive",
                  "drive " + std::string(1, upper(letter)) + " is being tested by another run of vn" +
                      (holder > 0 ? " (pid " + std::to_string(holder) + ")" : ""));
    }
    reason = -locked;
  }
  release_drive_lock();
  directory_fd = fd;
  set_drive_base(letter, fd);
  guard.letter = upper(letter);
  guard.reason = reason;
  guard.kind = guard_kind(fd, reason);
}

const DriveGuard& drive_guard() { return guard; }

std::string guard_description() {
  switch (guard.kind) {
    case GuardKind::kNotTaken: return "";
    case GuardKind::kDirectoryLock: return "directory lock";
    case GuardKind::kThisMountOnly: return "directory lock, this mount only (FUSE)";
    case GuardKind::kTestFileLock: return "test file lock (" + errno_name(guard.reason) + ")";
    case GuardKind::kNone: return "none (" + errno_name(guard.reason) + ")";
  }
  return "";
}

std::string guard_notice() {
  const std::string drive = std::string("drive ") + guard.letter;
  switch (guard.kind) {
    case GuardKind::kNone:
      return drive + " cannot be locked (" + errno_name(guard.reason) +
             "): a second run on it is not refused";
    case GuardKind::kThisMountOnly:
      return drive + " is a FUSE mount: a second run that reaches its directory by "
             "another path is not refused";
    default:
      return "";
  }
}

void guard_made_file(int fd) {
  if (guard.kind != GuardKind::kTestFileLock) return;
  FileHost& host = file_host();
  int failure = host.lock_file(fd);
  const int kept = failure == 0 ? host.duplicate(fd) : failure;
  if (kept < 0) {
    guard.kind = GuardKind::kNone;
    guard.reason = -kept;
    return;
  }
  if (made_file_fd >= 0) host.close(made_file_fd);
  made_file_fd = kept;
}

ErrorNumber guard_conflict(int fd) {
  if (guard.kind != GuardKind::kTestFileLock) return 0;
  return file_host().lock_file(fd) == -EAGAIN ? error::kPermissionDenied : 0;
}

void release_drive_lock() {
  FileHost& host = file_host();
  forget_any_made_file();
  if (made_file_fd >= 0) host.close(made_file_fd);
  made_file_fd = -1;
  if (directory_fd >= 0) {
    set_drive_base(guard.letter, -1);
    host.close(directory_fd);
  }
  directory_fd = -1;
  guard = DriveGuard{};
}
