// The drive lock: another process on the same drive is refused with 70;
// whatever else keeps the lock from being taken changes nothing.
#include "files/drive_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "fault_host.h"
#include "files/drive_map.h"
#include "scratch_drive.h"

namespace {

// lock_drive(`letter`) in a child process, as a second run would take it:
// the number it raises, or 0.
int lock_in_other_process(const char* letter) {
  return run_in_child([letter] { return static_cast<int>(error_of([letter] { lock_drive(letter); })); });
}

TEST(DriveLock, HeldUntilGivenUpAgainstEveryOtherRunOnTheDirectory) {
  ScratchDrive drive;
  const std::string elsewhere = drive.path("E");
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0777), 0);
  set_drive_directory('D', drive.directory());  // the same directory by another letter
  set_drive_directory('E', elsewhere);

  EXPECT_EQ(lock_in_other_process("C"), 0);  // its lock ended with it
  lock_drive("c");
  EXPECT_EQ(lock_in_other_process("C"), error::kPermissionDenied);
  EXPECT_EQ(lock_in_other_process("d"), error::kPermissionDenied);
  EXPECT_EQ(lock_in_other_process("E"), 0);
  release_drive_lock();
  EXPECT_EQ(lock_in_other_process("C"), 0);
}

TEST(DriveLock, NoDriveOrNoLockChangesNothing) {
  ScratchDrive drive;
  FaultHost host;
  set_file_host(&host);
  for (const char* text : {"", "Q", "CD", "1", ":"}) {
    EXPECT_EQ(error_of([text] { lock_drive(text); }), 0) << text;
  }
  EXPECT_TRUE(host.locked_paths.empty());

  // A missing directory, one without read permission, a file system
  // without locks, a drive that fails: left to the first opening.
  const int failures[] = {ENOENT, ENOTDIR, EACCES, ENOLCK, EBADF, EINVAL, EIO, ENOMEDIUM};
  for (int nth = 1; nth <= static_cast<int>(std::size(failures)); ++nth) {
    host.fail(Call::kLock, nth, failures[nth - 1]);
    EXPECT_EQ(error_of([] { lock_drive("C"); }), 0) << failures[nth - 1];
  }
  ASSERT_FALSE(host.locked_paths.empty());
  EXPECT_EQ(host.locked_paths.front(), drive.directory());
  EXPECT_EQ(lock_in_other_process("C"), 0);  // nothing is held
}

}  // namespace
