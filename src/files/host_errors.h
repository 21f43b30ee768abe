// How host failures (errno values) become the program's error numbers: the
// errno maps of every file operation.
#pragma once

#include <string>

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

// True for EACCES and EPERM.
bool is_access_denied(int errno_value);

// The number of a failed positioning: 63 for an offset the system refuses
// (EINVAL, EOVERFLOW), else as transfer_error.
ErrorNumber seek_error(int errno_value);

// The number of a refused open in mode `mode` (kModeInput, kModeOutput or
// kModeRandom): 76 for a missing directory, 70 for a lease held elsewhere
// or a name taken before an exclusive creation,
// 75 for a refused access, a directory or a symbolic link, 64 for a name too
// long, a drive condition; no room for a new entry (ENOSPC, EDQUOT): 53 for
// input, else 67; any other refusal: 53 for input, 67 for output, 75 for
// random access.
ErrorNumber open_error(int errno_value, int mode);

// The number of a refused unlink other than a missing entry: 76 for a
// directory part that is no directory, 75 for a refused access, 64 for a
// name too long, a drive condition, else 53.
ErrorNumber delete_error(int errno_value);

// The number of a directory that cannot be listed: 76 when it is missing or
// no directory, 75 for a refused access, a drive condition, else 53.
ErrorNumber listing_error(int errno_value);

// The cause of a failed host call on the file `dos_name` ("C:\\TEST$$VN.SPD")
// in words for the user: "drive C is read-only" for EROFS, otherwise
// `doing` ("opening"), the name and the system's text of the failure
// ("opening C:\\TEST$$VN.SPD: Input/output error").
std::string failure_cause(const char* doing, const std::string& dos_name, int errno_value);

// The symbolic name of `errno_value` ("ENOLCK"), or its number as text.
std::string errno_name(int errno_value);
