// A file host that hands every call to another host. A fake derives from it
// and overrides only the calls it changes; the rest reach the target as
// they are.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/file_host.h"

// Forwarding adds no checks, retries or translation, so return values, negative error results
// included, come back exactly as the target gave them. Calls the target makes on itself do not
// pass through this object, so an override in a derived class sees only calls made through the
// wrapper.
class FileHostWrapper : public FileHost {
 public:
  // `target` takes every call not overridden; the caller keeps it alive.
  explicit FileHostWrapper(FileHost& target) : target_(target) {}

  int open(int directory, const char* path, int flags, mode_t mode) override {
    return target_.open(directory, path, flags, mode);
  }
  int close(int fd) override { return target_.close(fd); }
  // A count shorter than asked for goes back as it is, with no loop to complete the transfer, so a
  // caller meets the target's partial reads.
  ssize_t read(int fd, void* buffer, std::size_t count) override {
    return target_.read(fd, buffer, count);
  }
  ssize_t write(int fd, const void* buffer, std::size_t count) override {
    return target_.write(fd, buffer, count);
  }
  off_t seek(int fd, off_t offset) override { return target_.seek(fd, offset); }
  int truncate(int fd, off_t length) override { return target_.truncate(fd, length); }
  // The target writes straight into the caller's `size`; an override that changes the value must
  // do so after forwarding, or the target may overwrite it.
  int file_size(int fd, std::int64_t& size) override { return target_.file_size(fd, size); }
  int file_facts(int fd, FileFacts& facts) override { return target_.file_facts(fd, facts); }
  int entry_facts(int directory, const char* path, FileFacts& facts) override {
    return target_.entry_facts(directory, path, facts);
  }
  int unlink(int directory, const char* path) override { return target_.unlink(directory, path); }
  int check_directory(int directory, const char* path) override {
    return target_.check_directory(directory, path);
  }
  int list_directory(int directory, const char* path, std::vector<std::string>& names) override {
    return target_.list_directory(directory, path, names);
  }
  int sync_file_system(const char* path) override { return target_.sync_file_system(path); }
  int lock_directory(int fd) override { return target_.lock_directory(fd); }
  int lock_file(int fd) override { return target_.lock_file(fd); }
  int test_file_locks(int fd) override { return target_.test_file_locks(fd); }
  bool locks_only_this_mount(int fd) override { return target_.locks_only_this_mount(fd); }
  int duplicate(int fd) override { return target_.duplicate(fd); }
  int advise_random_access(int fd) override { return target_.advise_random_access(fd); }
  int drop_cached_pages(int fd) override { return target_.drop_cached_pages(fd); }
  int count_cached_pages(int fd, std::uint64_t& cached, std::uint64_t& total) override {
    return target_.count_cached_pages(fd, cached, total);
  }

 protected:
  // Gives derived classes the wrapped host, since the reference itself is private. An override
  // that calls its own method instead of the target's would recurse.
  FileHost& target() { return target_; }

 private:
  // Bound once at construction: a wrapper cannot be pointed at another host later, nor be assigned
  // to.
  FileHost& target_;
};
