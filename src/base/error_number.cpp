/*
 * Turns an error number into a thrown RunError and, when asked, into its message. A raise passes
 * on the number, the place and perhaps a cause; the text is looked up only when what() is called,
 * through the one table in error_message.
 */
#include "base/error_number.h"

// Gives a string literal, so nothing is allocated and the pointer outlives the exception; the
// cause is not part of it.
const char* RunError::what() const noexcept { return error_message(number_); }

const std::string& RunError::cause() const noexcept {
  // Static, so the reference returned when there is no cause stays valid after the call.
  static const std::string none;
  return cause_ ? *cause_ : none;
}

void raise_error(ErrorNumber number, const char* where) {
  throw RunError(number, where);
}

void raise_error(ErrorNumber number, const char* where, std::string cause) {
  throw RunError(number, where, std::move(cause));
}

const char* error_message(ErrorNumber number) {
  switch (number) {
    case error::kIllegalFunctionCall: return "Illegal function call";
    case error::kOverflow: return "Overflow";
    case error::kOutOfMemory: return "Out of memory";
    case error::kSubscriptOutOfRange: return "Subscript out of range";
    case error::kTypeMismatch: return "Type mismatch";
    case error::kOutOfStringSpace: return "Out of string space";
    case error::kDeviceFault: return "Device fault";
    case error::kBadFileNumber: return "Bad file name or number";
    case error::kFileNotFound: return "File not found";
    case error::kBadFileMode: return "Bad file mode";
    case error::kFileAlreadyOpen: return "File already open";
    case error::kDeviceIoError: return "Device I/O error";
    case error::kBadRecordLength: return "Bad record length";
    case error::kDiskFull: return "Disk full";
    case error::kInputPastEnd: return "Input past end of file";
    case error::kBadRecordNumber: return "Bad record number";
    case error::kBadFileName: return "Bad file name";
    case error::kTooManyFiles: return "Too many files";
    case error::kDeviceUnavailable: return "Device unavailable";
    case error::kPermissionDenied: return "Permission denied";
    case error::kDiskNotReady: return "Disk not ready";
    case error::kDiskMediaError: return "Disk-media error";
    case error::kPathFileAccessError: return "Path/File access error";
    case error::kPathNotFound: return "Path not found";
    // A number without a text of its own still gets one, so callers need no test for null.
    default: return "Unprintable error";
  }
}
