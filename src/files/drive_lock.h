// One run at a time on a drive: the guard. A run opens its drive's
// directory once, before the first opening of the test file, keeps it open
// until the process ends, and makes it the drive's base (files/drive_map.h),
// so that the directory it guards is the directory it tests. The guard is
// an advisory lock on that directory, which the kernel drops with the
// process however it ends; a second run on the same drive is refused
// before it touches the file the first is timing. No file is made for it.
//
// Where the directory cannot be locked (a directory the user may write but
// not read, a file system that refuses flock), a lock on the test file
// itself stands in: each file the run makes is locked as it is made, and a
// later run that finds it locked is refused. Where no lock can be had, or
// the one taken keeps out only the runs through the same mount (FUSE), the
// run goes on without pretending: guard_notice() says so.
#pragma once

#include <string>
#include <string_view>

#include "base/error_number.h"

enum class GuardKind {
  kNotTaken,       // no drive was chosen, or its directory cannot be opened
  kDirectoryLock,  // a lock on the drive's directory
  kThisMountOnly,  // that lock, on a file system where it keeps out only
                   // the runs through the same mount
  kTestFileLock,   // the test file's own lock stands in
  kNone,           // no lock can be had
};

struct DriveGuard {
  GuardKind kind = GuardKind::kNotTaken;
  char letter = 0;
  int reason = 0;  // the errno that kept the directory lock away
};

// Takes the guard of the drive that `drive_letter` names (one letter,
// either case). Raises 70 when another run holds it. Does nothing when the
// text names no mapped drive or its directory cannot be opened (missing,
// no directory): the first opening of the test file then reports what is
// wrong with the drive. The guard this process holds on that drive already
// is kept as it is.
void lock_drive(std::string_view drive_letter);

// The guard this run holds.
const DriveGuard& drive_guard();

// How the guard stands, as a report gives it: "directory lock",
// "directory lock, this mount only (FUSE)", "test file lock (EACCES)",
// "none (ENOLCK)"; empty when none was tried.
std::string guard_description();

// One line for the user when the run goes on with a guard that does not
// keep every other run away ("drive C is not guarded ..."); empty when the
// guard holds or was not tried.
std::string guard_notice();

// Where the test file's lock stands in: locks the file just made on `fd`
// (open for writing) and keeps a descriptor of it until the process ends,
// giving up the one of the file made before. With the directory locked, or
// with no lock to be had, it does nothing. A file that cannot be locked
// leaves the run with no guard.
void guard_made_file(int fd);

// Where the test file's lock stands in: 70 when another run holds a lock on
// the file open on `fd` (open for reading and writing), else 0. With the
// directory locked it looks at nothing.
ErrorNumber guard_conflict(int fd);

// Test hook: gives the guard and the drive's base up.
void release_drive_lock();
