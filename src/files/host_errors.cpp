/*
 * Turns errno values from failed host calls into the program's error numbers, and into words for
 * the user. Operations have maps of their own because one errno can mean different things to them:
 * ENOENT is 76 from an open but 53 from a delete. The maps share drive_condition_error, whose 0
 * lets them go on to their own cases or their default. Nothing here reads errno itself; callers
 * pass the value in.
 */
#include "files/host_errors.h"

#include <string.h>

#include <cerrno>
#include <string>

#include "files/channel_table.h"

// Callers test the result as a condition, so 0 has to stay free of any meaning but "not the
// drive": a real error numbered 0 would be passed over.
ErrorNumber drive_condition_error(int errno_value) {
  switch (errno_value) {
    case EROFS:
    case EBUSY:
    case ETXTBSY:
      return error::kPermissionDenied;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return error::kDiskNotReady;
    case EMEDIUMTYPE:
      return error::kDiskMediaError;
    case EIO:
      return error::kDeviceIoError;
    default:
      return 0;
  }
}

bool is_disk_full(int errno_value) {
  return errno_value == ENOSPC || errno_value == EDQUOT ||
         errno_value == EFBIG;
}

ErrorNumber transfer_error(int errno_value) {
  if (const ErrorNumber number = drive_condition_error(errno_value)) {
    return number;
  }
  if (is_disk_full(errno_value)) return error::kDiskFull;
  if (errno_value == EBADF || errno_value == EINVAL || errno_value == EISDIR) {
    return error::kPathFileAccessError;
  }
  return error::kDeviceIoError;
}

bool is_access_denied(int errno_value) {
  return errno_value == EACCES || errno_value == EPERM;
}

ErrorNumber seek_error(int errno_value) {
  // EINVAL has to be picked out before transfer_error sees it, which would make it 75 instead of
  // 63.
  return errno_value == EINVAL || errno_value == EOVERFLOW ? error::kBadRecordNumber
                                                           : transfer_error(errno_value);
}

namespace {

// "Any other refusal" of an open, by mode.
ErrorNumber open_refusal(int mode) {
  switch (mode) {
    case kModeInput: return error::kFileNotFound;
    case kModeOutput: return error::kTooManyFiles;
    default: return error::kPathFileAccessError;
  }
}

}  // namespace

ErrorNumber open_error(int errno_value, int mode) {
  switch (errno_value) {
    case ENOENT:
    case ENOTDIR:
      return error::kPathNotFound;
    case EAGAIN:  // a lease held by another program, met without waiting
    case EEXIST:  // an exclusive creation met a file put at the name meanwhile
      return error::kPermissionDenied;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:  // O_NOFOLLOW met a symbolic link
      return error::kPathFileAccessError;
    case ENOSPC:
    case EDQUOT:  // no room for a new directory entry
      // Not left to open_refusal for random access: that would give 75, where a full directory or
      // disk is to give 67.
      return mode == kModeInput ? open_refusal(mode) : error::kTooManyFiles;
    case ENAMETOOLONG:
      return error::kBadFileName;
    default:
      break;
  }
  // Asked before the mode's default, so ENXIO on an input open reports the drive as not ready
  // rather than the file as not found.
  if (const ErrorNumber number = drive_condition_error(errno_value)) return number;
  return open_refusal(mode);
}

ErrorNumber delete_error(int errno_value) {
  if (errno_value == ENOTDIR) return error::kPathNotFound;
  if (is_access_denied(errno_value)) return error::kPathFileAccessError;
  if (errno_value == ENAMETOOLONG) return error::kBadFileName;
  if (const ErrorNumber drive = drive_condition_error(errno_value)) return drive;
  return error::kFileNotFound;
}

ErrorNumber listing_error(int errno_value) {
  if (errno_value == ENOENT || errno_value == ENOTDIR) return error::kPathNotFound;
  if (is_access_denied(errno_value)) return error::kPathFileAccessError;
  if (const ErrorNumber drive = drive_condition_error(errno_value)) return drive;
  return error::kFileNotFound;
}

std::string failure_cause(const char* doing, const std::string& dos_name, int errno_value) {
  // The drive letter is the first character of the name; front() on an empty string is undefined,
  // so an empty name takes the general wording below.
  if (errno_value == EROFS && !dos_name.empty()) {
    return std::string("drive ") + dos_name.front() + " is read-only";
  }
  if (errno_value == EAGAIN) return "another program holds a lease on " + dos_name;
  return std::string(doing) + " " + dos_name + ": " + ::strerror(errno_value);
}

std::string errno_name(int errno_value) {
  const char* name = ::strerrorname_np(errno_value);
  // The GNU call returns null for a number it does not know, and a std::string must not be built
  // from null.
  return name != nullptr ? name : std::to_string(errno_value);
}
