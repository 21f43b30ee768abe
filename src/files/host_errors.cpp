#include "files/host_errors.h"

#include <cerrno>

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
