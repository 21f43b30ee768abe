#include "files/drive_lock.h"

#include <cerrno>
#include <string>

#include "base/break_check.h"
#include "base/error_number.h"
#include "files/drive_map.h"
#include "files/file_host.h"

namespace {

int held_descriptor = -1;

}  // namespace

void lock_drive(std::string_view drive_letter) {
  check_break();
  if (drive_letter.size() != 1) return;
  const std::string* directory = mapped_directory(drive_letter.front());
  if (directory == nullptr) return;
  const int result = file_host().lock_directory(directory->c_str());
  if (result == -EWOULDBLOCK) raise_error(error::kPermissionDenied, "lock_drive");
  if (result < 0) return;
  release_drive_lock();
  held_descriptor = result;
}

void release_drive_lock() {
  if (held_descriptor < 0) return;
  file_host().close(held_descriptor);
  held_descriptor = -1;
}
