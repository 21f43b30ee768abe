// How host failures (errno values) become the program's error numbers.
#pragma once

#include "base/error_number.h"

// The number of a failure that the drive itself reports (write-protected,
// busy, not ready, unknown medium, I/O error), or 0 for any other errno.
ErrorNumber drive_condition_error(int errno_value);

// The number of a failed transfer (read, write, positioning, truncation,
// size, close): a drive condition, 61 for a full disk or file-size limit,
// 75 for EBADF, EINVAL and EISDIR (a directory read as a file), 57 for anything else.
ErrorNumber transfer_error(int errno_value);

// True for the failures of a write that mean the disk is full: ENOSPC,
// EDQUOT and EFBIG.
bool is_disk_full(int errno_value);
