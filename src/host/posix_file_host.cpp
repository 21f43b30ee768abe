#include "host/posix_file_host.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/counted_transfers.h"

namespace {

// Result of a call that returns -1 and sets errno.
template <typename T>
T result_of(T value) {
  return value < 0 ? static_cast<T>(-errno) : value;
}

// True for "." and ".." and every other directory; a link is no directory.
bool is_directory_entry(DIR* dir, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN) return false;
  struct stat st;
  return ::fstatat(::dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(st.st_mode);
}

class PosixFileHost final : public FileHost {
 public:
  int open(const char* path, int flags, mode_t mode) override {
    int fd;
    do {
      fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return result_of(fd);
  }

  int close(int fd) override {
    // Linux frees the descriptor even when close reports EINTR: no retry.
    return result_of(::close(fd));
  }

  // The counted transfers (files/counted_transfers.h).
  ssize_t read(int fd, void* buffer, std::size_t count) override {
    return posix_read(fd, buffer, count);
  }

  ssize_t write(int fd, const void* buffer, std::size_t count) override {
    return posix_write(fd, buffer, count);
  }

  off_t seek(int fd, off_t offset) override { return posix_seek(fd, offset); }

  int truncate(int fd, off_t length) override {
    int r;
    do {
      r = ::ftruncate(fd, length);
    } while (r < 0 && errno == EINTR);
    return result_of(r);
  }

  int file_size(int fd, std::int64_t& size) override {
    struct stat st;
    if (::fstat(fd, &st) < 0) return -errno;
    size = st.st_size;
    return 0;
  }

  int file_type(int fd, mode_t& type) override {
    struct stat st;
    if (::fstat(fd, &st) < 0) return -errno;
    type = st.st_mode & S_IFMT;
    return 0;
  }

  int entry_type(const char* path, mode_t& type) override {
    struct stat st;
    if (::lstat(path, &st) < 0) return -errno;
    type = st.st_mode & S_IFMT;
    return 0;
  }

  int unlink(const char* path) override { return result_of(::unlink(path)); }

  int check_directory(const char* path) override {
    struct stat st;
    if (::stat(path, &st) < 0) return -errno;
    return S_ISDIR(st.st_mode) ? 0 : -ENOTDIR;
  }

  int list_directory(const char* path,
                     std::vector<std::string>& names) override {
    DIR* dir = ::opendir(path);
    if (dir == nullptr) return -errno;
    int failure = 0;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (entry == nullptr) {
        failure = -errno;
        break;
      }
      if (!is_directory_entry(dir, *entry)) names.push_back(entry->d_name);
    }
    ::closedir(dir);
    return failure;
  }

  int sync_file_system(const char* path) override {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return fd;
    const int r = result_of(::syncfs(fd));
    ::close(fd);
    return r;
  }

  int lock_directory(const char* path) override {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return fd;
    int r;
    do {
      r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return fd;
    const int failure = -errno;
    ::close(fd);
    return failure;
  }
};

}  // namespace

FileHost& posix_file_host() {
  static PosixFileHost host;
  return host;
}
