// The narrow seam through which the file services reach the host system.
// Every host call of the file services goes through the installed FileHost,
// so tests can put a fault-injecting wrapper in front of the real one: a
// fake derives from FileHostWrapper (files/file_host_wrapper.h) and
// overrides only the calls it changes. A new call is declared here and
// made in the POSIX host and in the wrapper. No host is installed until
// start-up plugs one in.
//
// Results follow one convention: a value >= 0 is success (a descriptor, a
// byte count, an offset, 0), a negative value is minus the errno.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the system shows of a file (fstat(2)): enough to tell whether the
// program may use it.
struct FileFacts {
  mode_t type = 0;             // the type bits, S_IFMT
  nlink_t links = 0;           // names the file has
  bool owned_by_user = false;  // owned by the process's effective user
  dev_t device = 0;            // with `inode`, which file this is
  ino_t inode = 0;
};

// The calls that take a path take a directory descriptor too, as openat(2)
// does: the path is relative to `directory` (AT_FDCWD: the working
// directory; an absolute path ignores it).
class FileHost {
 public:
  virtual ~FileHost() = default;

  // openat(2): `flags` as for open; `mode` is used when creating.
  virtual int open(int directory, const char* path, int flags, mode_t mode) = 0;
  virtual int close(int fd) = 0;
  virtual ssize_t read(int fd, void* buffer, std::size_t count) = 0;
  virtual ssize_t write(int fd, const void* buffer, std::size_t count) = 0;
  virtual off_t seek(int fd, off_t offset) = 0;  // lseek(fd, offset, SEEK_SET)
  virtual int truncate(int fd, off_t length) = 0;  // ftruncate(2)
  // The file's size from fstat(2) in `size`; the file position is untouched.
  virtual int file_size(int fd, std::int64_t& size) = 0;
  // The facts of the open file, from fstat(2).
  virtual int file_facts(int fd, FileFacts& facts) = 0;
  // The facts of the entry at `path` itself, from fstatat(2) with
  // AT_SYMLINK_NOFOLLOW: a link is not followed.
  virtual int entry_facts(int directory, const char* path, FileFacts& facts) = 0;
  virtual int unlink(int directory, const char* path) = 0;  // unlinkat(2)
  // 0 when `path` is a directory (following links), else minus an errno
  // (-ENOTDIR when it exists but is no directory).
  virtual int check_directory(int directory, const char* path) = 0;
  // Appends the names of the entries of directory `path` that are not
  // directories themselves (a symbolic link counts as a file) to `names`.
  virtual int list_directory(int directory, const char* path,
                             std::vector<std::string>& names) = 0;
  // syncfs(2) on the file system that holds directory `path`.
  virtual int sync_file_system(const char* path) = 0;
  // An exclusive advisory lock (flock(2), without waiting) on the open
  // directory `fd`, held until its last descriptor is closed: 0, or minus
  // the errno (-EWOULDBLOCK while another descriptor holds it).
  virtual int lock_directory(int fd) = 0;
  // The process that holds the flock(2) lock on the open file `fd`, as
  // far as the system tells it, or 0 when it does not. Only to name it to
  // the user: a host that cannot tell keeps this answer.
  virtual pid_t lock_holder(int /*fd*/) { return 0; }
  // An exclusive lock on the whole of the open file `fd` (an open file
  // description lock, fcntl(2) F_OFD_SETLK, without waiting), held until
  // the last descriptor of that opening is closed: 0, or minus the errno
  // (-EAGAIN while another opening holds one). `fd` is open for writing.
  virtual int lock_file(int fd) = 0;
  // 0 when the file system of the open directory `fd` takes file locks (an
  // F_OFD_GETLK query on the directory), else minus the errno.
  virtual int test_file_locks(int fd) = 0;
  // True when the file system of `fd` is one whose locks keep out only the
  // processes that reach it through the same mount (FUSE).
  virtual bool locks_only_this_mount(int fd) = 0;
  // A second descriptor of the same opening (closed on exec), or minus the
  // errno.
  virtual int duplicate(int fd) = 0;
  // The page cache of an open file, for the cache settings (files/
  // page_cache.h). Advice that a file system may ignore: no read-ahead on
  // `fd` (POSIX_FADV_RANDOM); the file's data written out (fdatasync), then
  // its cached pages dropped (POSIX_FADV_DONTNEED).
  virtual int advise_random_access(int fd) = 0;
  virtual int drop_cached_pages(int fd) = 0;
  // The file's pages, and of them those in the page cache (mincore over a
  // read-only mapping, undone before it returns), in `total` and `cached`.
  virtual int count_cached_pages(int fd, std::uint64_t& cached, std::uint64_t& total) = 0;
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
