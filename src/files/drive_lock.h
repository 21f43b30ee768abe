// One run at a time on a drive. A run holds an advisory lock on its drive's
// directory from before the first opening of the test file until the
// process ends (the kernel drops it with the process, however it ends), so
// that a second run on the same drive is refused before it touches the file
// the first is timing. No file is made for it.
#pragma once

#include <string_view>

// Takes the lock of the drive that `drive_letter` names (one letter, either
// case). Raises 70 when another run holds it. Does nothing when the text
// names no mapped drive, or when the lock cannot be had for any other reason
// (a missing directory, a file system without locks): the first opening of
// the test file then reports whatever is wrong with the drive.
void lock_drive(std::string_view drive_letter);

// Test hook: gives the lock up.
void release_drive_lock();
