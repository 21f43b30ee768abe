// The narrow seam through which the file services reach the host system.
// Every host call of the file services goes through the installed FileHost,
// so tests can put a fault-injecting wrapper in front of the real one. No
// host is installed until start-up plugs one in.
//
// Results follow one convention: a value >= 0 is success (a descriptor, a
// byte count, an offset, 0), a negative value is minus the errno.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FileHost {
 public:
  virtual ~FileHost() = default;

  // open(2): `flags` as for open; `mode` is used when creating.
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual int close(int fd) = 0;
  virtual ssize_t read(int fd, void* buffer, std::size_t count) = 0;
  virtual ssize_t write(int fd, const void* buffer, std::size_t count) = 0;
  virtual off_t seek(int fd, off_t offset) = 0;  // lseek(fd, offset, SEEK_SET)
  virtual int truncate(int fd, off_t length) = 0;  // ftruncate(2)
  // The file's size from fstat(2) in `size`; the file position is untouched.
  virtual int file_size(int fd, std::int64_t& size) = 0;
  // The type bits (S_IFMT) of the open file, from fstat(2), in `type`.
  virtual int file_type(int fd, mode_t& type) = 0;
  // The type bits of the entry at `path` itself, from lstat(2): a link is
  // not followed.
  virtual int entry_type(const char* path, mode_t& type) = 0;
  virtual int unlink(const char* path) = 0;
  // 0 when `path` is a directory (following links), else minus an errno
  // (-ENOTDIR when it exists but is no directory).
  virtual int check_directory(const char* path) = 0;
  // Appends the names of the entries of directory `path` that are not
  // directories themselves (a symbolic link counts as a file) to `names`.
  virtual int list_directory(const char* path,
                             std::vector<std::string>& names) = 0;
  // syncfs(2) on the file system that holds directory `path`.
  virtual int sync_file_system(const char* path) = 0;
  // An exclusive advisory lock (flock(2), without waiting) on directory
  // `path`, through a descriptor of its own (closed on exec): the
  // descriptor, which holds the lock until it is closed, or minus the errno
  // (-EWOULDBLOCK while another descriptor holds it).
  virtual int lock_directory(const char* path) = 0;
};

namespace file_host_detail {
extern FileHost* installed;  // the host every file operation goes through
extern bool counted_posix;   // `installed` makes the counted POSIX transfers
}  // namespace file_host_detail

// The installed host. Inline, as every transfer goes through it.
inline FileHost& file_host() { return *file_host_detail::installed; }

// Plugs `host` in for every later file operation; start-up plugs in the
// POSIX host (host/posix_file_host.h). `counted_posix` says that its reads,
// writes and positionings are the counted POSIX transfers
// (files/counted_transfers.h): the record and line transfers then make
// those inline, without a virtual call (files/host_transfers.h). The caller
// keeps ownership and keeps `host` alive.
void plug_in_file_host(FileHost& host, bool counted_posix);

// Test hook: installs `host` for every later call in place of the plugged-in
// one, which nullptr gives back. Every call then goes through the seam.
void set_file_host(FileHost* host);
