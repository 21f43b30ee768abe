// Error numbers and the one exception that carries them.
#pragma once

#include <cstdint>
#include <exception>

using ErrorNumber = std::uint16_t;

// Numbers the program raises.
namespace error {
inline constexpr ErrorNumber kIllegalFunctionCall = 5;
inline constexpr ErrorNumber kOverflow = 6;
inline constexpr ErrorNumber kOutOfMemory = 7;
inline constexpr ErrorNumber kSubscriptOutOfRange = 9;
inline constexpr ErrorNumber kTypeMismatch = 13;
inline constexpr ErrorNumber kOutOfStringSpace = 14;
inline constexpr ErrorNumber kDeviceFault = 25;
inline constexpr ErrorNumber kBadFileNumber = 52;
inline constexpr ErrorNumber kFileNotFound = 53;
inline constexpr ErrorNumber kBadFileMode = 54;
inline constexpr ErrorNumber kFileAlreadyOpen = 55;
inline constexpr ErrorNumber kDeviceIoError = 57;
inline constexpr ErrorNumber kBadRecordLength = 59;
inline constexpr ErrorNumber kDiskFull = 61;
inline constexpr ErrorNumber kInputPastEnd = 62;
inline constexpr ErrorNumber kBadRecordNumber = 63;
inline constexpr ErrorNumber kBadFileName = 64;
inline constexpr ErrorNumber kTooManyFiles = 67;
inline constexpr ErrorNumber kDeviceUnavailable = 68;
inline constexpr ErrorNumber kPermissionDenied = 70;
inline constexpr ErrorNumber kDiskNotReady = 71;
inline constexpr ErrorNumber kDiskMediaError = 72;
inline constexpr ErrorNumber kPathFileAccessError = 75;
inline constexpr ErrorNumber kPathNotFound = 76;
}  // namespace error

// Numbers below this are ordinary errors that the error trap takes.
inline constexpr ErrorNumber kFirstUntrappableError = 256;

// The one exception type of the program. `where` names the operation that
// raised it (a string literal) and is shown by the untrapped report.
class RunError : public std::exception {
 public:
  RunError(ErrorNumber number, const char* where) noexcept
      : number_(number), where_(where) {}
  ErrorNumber number() const noexcept { return number_; }
  const char* where() const noexcept { return where_; }
  const char* what() const noexcept override;

 private:
  ErrorNumber number_;
  const char* where_;
};

// Abandons the current operation with `number`.
[[noreturn]] void raise_error(ErrorNumber number, const char* where);

// The message of `number`, or "Unprintable error" when it has none.
const char* error_message(ErrorNumber number);
