// Who holds a lock: the kernel's list of file locks (/proc/locks) read for
// the process behind a flock(2) lock, so that a refused run can name it.
#pragma once

#include <sys/types.h>

#include <string_view>

// The pid of the first flock(2) lock in `proc_locks` (the text of
// /proc/locks) held on the file of device `device` and inode `inode` by
// another process than `self`; 0 when none is listed or its holder is not
// visible from here (listed as 0 or -1). Waiting requests ("->") are no
// holders.
pid_t flock_holder(std::string_view proc_locks, dev_t device, ino_t inode, pid_t self);
