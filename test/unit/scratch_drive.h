// A scratch host directory mapped to a drive letter for the file tests.
// Removing it closes every channel and restores the real file host.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "services/drive_map.h"
#include "services/error_number.h"
#include "services/file_host.h"
#include "services/file_services.h"

class ScratchDrive {
 public:
  explicit ScratchDrive(char letter = 'C') {
    char pattern[] = "/tmp/vn_files_XXXXXX";
    directory_ = ::mkdtemp(pattern);
    clear_drive_map();
    set_drive_directory(letter, directory_);
  }
  ~ScratchDrive() {
    set_file_host(nullptr);
    try {
      close_all_files();
    } catch (const RunError&) {
    }
    clear_drive_map();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  const std::string& directory() const { return directory_; }
  std::string path(const std::string& name) const {
    return directory_ + "/" + name;
  }
  bool exists(const std::string& name) const {
    return ::access(path(name).c_str(), F_OK) == 0;
  }
  std::string contents(const std::string& name) const {
    std::string bytes;
    const int fd = ::open(path(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "<missing>";
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
      bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
  }
  void put(const std::string& name, const std::string& bytes) const {
    const int fd = ::open(path(name).c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written =
        ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
  }

 private:
  std::string directory_;
};

// The number that `action` raises, or 0 when it raises none.
template <typename Action>
ErrorNumber error_of(Action&& action) {
  try {
    action();
  } catch (const RunError& raised) {
    return raised.number();
  }
  return 0;
}
