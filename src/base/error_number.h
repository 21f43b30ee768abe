// Error numbers and the one exception that carries them.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>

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
// raised it (a string literal) and is shown by the untrapped report. The
// cause, where the raise site gives one, says in words for the user what
// went wrong ("drive C is read-only"); the error trap tells it on standard
// error and the report keeps it.
class RunError : public std::exception {
 public:
  RunError(ErrorNumber number, const char* where) noexcept
      : number_(number), where_(where) {}
  RunError(ErrorNumber number, const char* where, std::string cause)
      : number_(number), where_(where),
        cause_(std::make_shared<const std::string>(std::move(cause))) {}
  ErrorNumber number() const noexcept { return number_; }
  const char* where() const noexcept { return where_; }
  // Empty when the raise site gave none.
  const std::string& cause() const noexcept;
  const char* what() const noexcept override;

 private:
  ErrorNumber number_;
  const char* where_;
  // Shared, so that copying the exception cannot fail.
  std::shared_ptr<const std::string> cause_;
};

// Abandons the current operation with `number`; with `cause`, the words
// that say why.
[[noreturn]] void raise_error(ErrorNumber number, const char* where);
[[noreturn]] void raise_error(ErrorNumber number, const char* where, std::string cause);

// The message of `number`, or "Unprintable error" when it has none.
const char* error_message(ErrorNumber number);
