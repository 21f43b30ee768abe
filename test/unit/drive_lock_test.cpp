// The drive's guard: another process on the same drive is refused with 70;
// the directory is held once and every name on the drive is placed
// relative to it; where the directory cannot be locked the test file's own
// lock stands in, and where nothing can, the guard says so.
#include "files/drive_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <string>

#include "fault_host.h"
#include "files/drive_map.h"
#include "scratch_drive.h"

namespace {

constexpr const char* kTestName = "C:\\TEST$$VN.SPD";

// `action` in a child process, as a second run would take it: the number
// it raises, or 0.
template <typename Action>
int in_other_process(Action action) {
  return run_in_child([action] { return static_cast<int>(error_of(action)); });
}

// The child starts without the guard this process holds, as another
// program would (its copy of the descriptor is closed; the lock stays with
// this process).
int lock_in_other_process(const char* letter) {
  return in_other_process([letter] {
    release_drive_lock();
    lock_drive(letter);
  });
}

// A fault host for one case: plugged in while it lives; the guard is given
// up before it goes.
struct CaseHost {
  CaseHost() { set_file_host(&host); }
  ~CaseHost() {
    release_drive_lock();
    set_file_host(nullptr);
  }
  FaultHost host;
};

class DriveLock : public ::testing::Test {
 protected:
  ~DriveLock() override { release_drive_lock(); }
  ScratchDrive drive_;
};

TEST_F(DriveLock, HeldUntilGivenUpAgainstEveryOtherRunOnTheDirectory) {
  const std::string elsewhere = drive_.path("E");
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0777), 0);
  set_drive_directory('D', drive_.directory());  // the same directory by another letter
  set_drive_directory('E', elsewhere);

  EXPECT_EQ(lock_in_other_process("C"), 0);  // its lock ended with it
  lock_drive("c");
  EXPECT_EQ(drive_guard().kind, GuardKind::kDirectoryLock);
  EXPECT_EQ(guard_description(), "directory lock");
  EXPECT_EQ(guard_notice(), "");
  EXPECT_EQ(lock_in_other_process("C"), error::kPermissionDenied);
  EXPECT_EQ(lock_in_other_process("d"), error::kPermissionDenied);
  EXPECT_EQ(lock_in_other_process("E"), 0);
  // A repeated run in this process keeps its guard.
  EXPECT_EQ(error_of([] { lock_drive("C"); }), 0);
  EXPECT_EQ(lock_in_other_process("C"), error::kPermissionDenied);
  release_drive_lock();
  EXPECT_EQ(lock_in_other_process("C"), 0);
}

// The refusal names the drive and the process that holds it, as the
// system's list of locks tells it.
TEST_F(DriveLock, TheRefusalNamesTheRunThatHoldsTheDrive) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(drive_.directory().c_str(), O_RDONLY | O_DIRECTORY);
    const char locked = ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    ssize_t written = ::write(ready[1], &locked, 1);
    ::alarm(10);
    for (;;) ::pause();
    ::_exit(static_cast<int>(written));
  }
  char locked = 0;
  ASSERT_EQ(::read(ready[0], &locked, 1), 1);
  ASSERT_EQ(locked, 'y');
  EXPECT_EQ(cause_of([] { lock_drive("c"); }),
            "drive C is being tested by another run of vn (pid " + std::to_string(holder) + ")");
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

// The directory swapped under the run for a link to another: the run goes
// on in the directory it locked.
TEST_F(DriveLock, NamesOnTheDriveStayInTheDirectoryHeld) {
  const std::string tested = drive_.path("T");
  const std::string other = drive_.path("O");
  ASSERT_EQ(::mkdir(tested.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
  set_drive_directory('T', tested);
  lock_drive("T");
  ASSERT_EQ(::rename(tested.c_str(), drive_.path("moved").c_str()), 0);
  ASSERT_EQ(::symlink(other.c_str(), tested.c_str()), 0);

  open_file("T:\\TEST$$VN.SPD", 1, 34, kModeOutput);
  close_all_files();
  EXPECT_TRUE(drive_.exists("moved/TEST$$VN.SPD"));
  EXPECT_FALSE(drive_.exists("O/TEST$$VN.SPD"));
  delete_file("T:\\TEST$$VN.SPD");
  EXPECT_FALSE(drive_.exists("moved/TEST$$VN.SPD"));
}

TEST_F(DriveLock, NoDriveOrNoDirectoryTakesNothing) {
  CaseHost fault;
  FaultHost& host = fault.host;
  for (const char* text : {"", "Q", "CD", "1", ":"}) {
    EXPECT_EQ(error_of([text] { lock_drive(text); }), 0) << text;
  }
  EXPECT_TRUE(host.open_paths.empty());
  for (const int failure : {ENOENT, ENOTDIR, EIO}) {
    host.fail(Call::kOpen, host.calls(Call::kOpen) + 1, failure);
    EXPECT_EQ(error_of([] { lock_drive("C"); }), 0) << failure;
    EXPECT_EQ(drive_guard().kind, GuardKind::kNotTaken) << failure;
    EXPECT_EQ(guard_description(), "");
    EXPECT_EQ(drive_base('C'), -1);
  }
  EXPECT_EQ(lock_in_other_process("C"), 0);  // nothing is held
}

struct GapCase {
  Call call;  // the call that fails (the first of its kind)
  int error;
  GuardKind kind;
  const char* description;
};

// The directory's lock fails, or the directory may not be read: the test
// file's lock stands in where the file system takes locks; else none, and
// the run says so. A FUSE mount's lock keeps out only its own runs.
TEST_F(DriveLock, GapsInTheDirectoryLock) {
  const GapCase cases[] = {
      {Call::kLock, ENOLCK, GuardKind::kTestFileLock, "test file lock (ENOLCK)"},
      {Call::kLock, EINVAL, GuardKind::kTestFileLock, "test file lock (EINVAL)"},
      {Call::kOpen, EACCES, GuardKind::kTestFileLock, "test file lock (EACCES)"},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.description);
    CaseHost fault;
    fault.host.fail(c.call, 1, c.error);
    lock_drive("C");
    EXPECT_EQ(drive_guard().kind, c.kind);
    EXPECT_EQ(guard_description(), c.description);
    EXPECT_EQ(guard_notice(), "");
    EXPECT_GE(drive_base('C'), 0);
  }
  {
    CaseHost fault;
    fault.host.fail(Call::kLock, 1, ENOLCK);
    fault.host.fail(Call::kTestFileLocks, 1, ENOLCK);
    lock_drive("C");
    EXPECT_EQ(drive_guard().kind, GuardKind::kNone);
    EXPECT_EQ(guard_description(), "none (ENOLCK)");
    EXPECT_EQ(guard_notice(), "drive C cannot be locked (ENOLCK): a second run on it is not refused");
    // The file the run makes is not locked either, and a second run may take the name.
    open_file(kTestName, 1, 34, kModeOutput);
    EXPECT_EQ(in_other_process([] { remove_leftover_file(kTestName); }), 0);
    close_all_files();
  }
  {
    CaseHost fault;
    fault.host.fuse = true;
    lock_drive("c");
    EXPECT_EQ(drive_guard().kind, GuardKind::kThisMountOnly);
    EXPECT_EQ(guard_description(), "directory lock, this mount only (FUSE)");
    EXPECT_EQ(guard_notice(),
              "drive C is a FUSE mount: a second run that reaches its directory by another path "
              "is not refused");
  }
}

// Where the test file's lock stands in, a second run that finds the file
// of a run in progress is refused, from the file's making to the end of
// that run, and takes over a file left by a run that has ended.
// The child processes are second runs with the same guard.
TEST_F(DriveLock, TheTestFilesLockStandsInForTheDirectorys) {
  CaseHost fault;
  fault.host.fail(Call::kLock, 1, ENOLCK);
  lock_drive("C");
  ASSERT_EQ(drive_guard().kind, GuardKind::kTestFileLock);
  open_file(kTestName, 1, 34, kModeOutput);
  EXPECT_EQ(in_other_process([] { remove_leftover_file(kTestName); }), error::kPermissionDenied);
  close_all_files();
  EXPECT_EQ(in_other_process([] { remove_leftover_file(kTestName); }), error::kPermissionDenied);
  EXPECT_TRUE(drive_.exists("TEST$$VN.SPD"));
  // The next file made takes the lock over.
  delete_file(kTestName);
  open_file(kTestName, 1, 34, kModeRandom);
  close_all_files();
  EXPECT_EQ(in_other_process([] { remove_leftover_file(kTestName); }), error::kPermissionDenied);
  release_drive_lock();
  EXPECT_EQ(in_other_process([] {
              lock_drive("C");
              remove_leftover_file(kTestName);
            }),
            0);
  EXPECT_FALSE(drive_.exists("TEST$$VN.SPD"));
}

}  // namespace
