// The narrow seam through which the file services reach the host system.
// Every host call of the file services goes through the installed FileHost,
// so tests can put a fault-injecting wrapper in front of the real one.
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
extern FileHost* installed;  // set_file_host's choice; never null
extern bool posix_installed;  // `installed` is the POSIX host
}  // namespace file_host_detail

// The reads, writes and positionings that the POSIX host has made (each
// system call, a retry after EINTR included) and the bytes they moved. Only
// channel files are read, written and positioned through the host, so these
// are the test file's transfers. A test host counts nothing.
struct TransferCounts {
  std::uint64_t reads = 0;
  std::uint64_t writes = 0;
  std::uint64_t positionings = 0;
  std::uint64_t bytes = 0;
};
extern TransferCounts host_transfers;

// The transfers from `before` to `after`.
inline TransferCounts transfers_between(const TransferCounts& before,
                                        const TransferCounts& after) {
  return {after.reads - before.reads, after.writes - before.writes,
          after.positionings - before.positionings, after.bytes - before.bytes};
}

// The installed host: the POSIX one (host/posix_file_host.h) unless a test
// installed another. Inline, as every transfer goes through it.
inline FileHost& file_host() { return *file_host_detail::installed; }

// Installs `host` for every later call; nullptr restores the POSIX host.
// The caller keeps ownership and keeps `host` alive while it is installed.
void set_file_host(FileHost* host);
