/*
 * Carries out the FileHost calls with Linux system calls. Failures come back as negative errno
 * values, mostly through result_of; lock_holder and locks_only_this_mount differ and answer 0 or
 * false when they cannot tell. Reads, writes and seeks are handed to the counting posix_
 * functions. The host object holds no state: descriptors belong to the caller, except those that
 * list_directory and sync_file_system open and close themselves.
 */
#include "host/posix_file_host.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/counted_transfers.h"
#include "host/lock_holders.h"
#include "host/whole_files.h"

namespace {

// Result of a call that returns -1 and sets errno.
template <typename T>
T result_of(T value) {
  // errno is read here, so no other call that could change it may come between the failing call
  // and this one.
  return value < 0 ? static_cast<T>(-errno) : value;
}

// True for "." and ".." and every other directory; a link is no directory.
bool is_directory_entry(DIR* dir, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  // Some file systems do not fill in the type; only then is the entry looked up with a stat.
  if (entry.d_type != DT_UNKNOWN) return false;
  struct stat st;
  return ::fstatat(::dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(st.st_mode);
}

FileFacts facts_of(const struct stat& st) {
  FileFacts facts;
  facts.type = st.st_mode & S_IFMT;
  facts.links = st.st_nlink;
  facts.owned_by_user = st.st_uid == ::geteuid();
  facts.device = st.st_dev;
  facts.inode = st.st_ino;
  return facts;
}

class PosixFileHost final : public FileHost {
 public:
  int open(int directory, const char* path, int flags, mode_t mode) override {
    int fd;
    do {
      fd = ::openat(directory, path, flags, mode);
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

  int file_facts(int fd, FileFacts& facts) override {
    struct stat st;
    if (::fstat(fd, &st) < 0) return -errno;
    facts = facts_of(st);
    return 0;
  }

  int entry_facts(int directory, const char* path, FileFacts& facts) override {
    struct stat st;
    // A link at the end of the path is described itself, not its target; check_directory below
    // follows it, so a link to a directory passes there.
    if (::fstatat(directory, path, &st, AT_SYMLINK_NOFOLLOW) < 0) return -errno;
    facts = facts_of(st);
    return 0;
  }

  int unlink(int directory, const char* path) override {
    return result_of(::unlinkat(directory, path, 0));
  }

  int check_directory(int directory, const char* path) override {
    struct stat st;
    if (::fstatat(directory, path, &st, 0) < 0) return -errno;
    return S_ISDIR(st.st_mode) ? 0 : -ENOTDIR;
  }

  int list_directory(int directory, const char* path,
                     std::vector<std::string>& names) override {
    const int fd = open(directory, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return fd;
    // On success the stream owns `fd` and closedir closes it; on failure it is still ours to
    // close, after errno has been saved from that close.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      const int failure = -errno;
      ::close(fd);
      return failure;
    }
    int failure = 0;
    for (;;) {
      // readdir returns null both at the end and on an error, and only errno tells them apart:
      // left at 0, it makes `failure` 0. Names read before an error stay in `names`.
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
    const int fd = open(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return fd;
    const int r = result_of(::syncfs(fd));
    ::close(fd);
    return r;
  }

  int lock_directory(int fd) override {
    int r;
    do {
      // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for its holder.
      r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r < 0 && errno == EINTR);
    return result_of(r);
  }

  pid_t lock_holder(int fd) override {
    struct stat st;
    std::string locks;
    if (::fstat(fd, &st) != 0 || !read_whole_file("/proc/locks", locks).empty()) return 0;
    return flock_holder(locks, st.st_dev, st.st_ino, ::getpid());
  }

  int lock_file(int fd) override {
    // Zeroed start and length cover the file to its end, however far it grows, and the F_OFD_
    // commands require l_pid to be 0.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int r;
    do {
      r = ::fcntl(fd, F_OFD_SETLK, &whole);
    } while (r < 0 && errno == EINTR);
    // A conflicting lock may be reported as EACCES or EAGAIN; callers see only -EAGAIN.
    return r < 0 && errno == EACCES ? -EAGAIN : result_of(r);
  }

  int test_file_locks(int fd) override {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // Tells whether the file system answers lock queries: a conflicting lock found in `whole` is
    // not reported, and the result is still 0.
    return result_of(::fcntl(fd, F_OFD_GETLK, &whole));
  }

  bool locks_only_this_mount(int fd) override {
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && fs.f_type == FUSE_SUPER_MAGIC;
  }

  int duplicate(int fd) override { return result_of(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

  int advise_random_access(int fd) override {
    // posix_fadvise returns the error number itself and does not set errno, so it is negated
    // directly rather than passed to result_of.
    return -::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  }

  int drop_cached_pages(int fd) override {
    int r;
    do {
      // Dirty pages are not dropped by POSIX_FADV_DONTNEED, so they are written back first.
      r = ::fdatasync(fd);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return -errno;
    return -::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  }

  int count_cached_pages(int fd, std::uint64_t& cached, std::uint64_t& total) override {
    struct stat st;
    if (::fstat(fd, &st) < 0) return -errno;
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Rounded up to whole pages: with 4096-byte pages, 4097 bytes count as 2.
    total = (size + page - 1) / page;
    cached = 0;
    // An empty file ends here, as mmap refuses a length of 0.
    if (total == 0) return 0;
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) return -errno;
    // A window of pages at a time, so that a large file needs no large vector.
    constexpr std::uint64_t kWindow = 65536;
    std::vector<unsigned char> resident(std::min(total, kWindow));
    int failure = 0;
    for (std::uint64_t first = 0; first < total && failure == 0; first += kWindow) {
      const std::uint64_t pages = std::min(kWindow, total - first);
      if (::mincore(static_cast<char*>(mapped) + first * page, pages * page, resident.data()) < 0) {
        failure = -errno;
        break;
      }
      // Only the lowest bit of each mincore byte tells whether the page is resident; the others
      // are reserved.
      for (std::uint64_t i = 0; i < pages; ++i) cached += resident[i] & 1;
    }
    ::munmap(mapped, size);
    return failure;
  }
};

}  // namespace

// The host is built on the first call, and later calls return the same object.
FileHost& posix_file_host() {
  static PosixFileHost host;
  return host;
}
