// A file host that forwards to the POSIX host and writes down the calls
// that `strace -y -e trace=openat,read,write,lseek,close,unlinkat,ftruncate`
// would show, one line each in strace's own form ("1 read(5</dir/FILE>,
// "", 34) = 34"), so that the whole-program tests' readers of a trace read
// these lines too.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <map>
#include <string>

#include "files/file_host_wrapper.h"
#include "host/posix_file_host.h"

class RecordingHost final : public FileHostWrapper {
 public:
  RecordingHost() : FileHostWrapper(posix_file_host()) {}

  // Every call so far, a line each.
  std::string trace;

  int open(int directory, const char* path, int flags, mode_t mode) override {
    const int fd = target().open(directory, path, flags, mode);
    const std::string where = place(directory, path);
    if (fd >= 0) paths_[fd] = where;
    note("openat(" + base(directory) + ", \"" + path + "\", " + access_mode(flags) + ")", fd);
    return fd;
  }
  int close(int fd) override {
    const int r = target().close(fd);
    note("close(" + descriptor(fd) + ")", r);
    paths_.erase(fd);
    return r;
  }
  ssize_t read(int fd, void* buffer, std::size_t count) override {
    const ssize_t got = target().read(fd, buffer, count);
    note("read(" + descriptor(fd) + ", \"\", " + std::to_string(count) + ")", got);
    return got;
  }
  ssize_t write(int fd, const void* buffer, std::size_t count) override {
    const ssize_t put = target().write(fd, buffer, count);
    note("write(" + descriptor(fd) + ", \"\", " + std::to_string(count) + ")", put);
    return put;
  }
  off_t seek(int fd, off_t offset) override {
    const off_t at = target().seek(fd, offset);
    note("lseek(" + descriptor(fd) + ", " + std::to_string(offset) + ", SEEK_SET)", at);
    return at;
  }
  int truncate(int fd, off_t length) override {
    const int r = target().truncate(fd, length);
    note("ftruncate(" + descriptor(fd) + ", " + std::to_string(length) + ")", r);
    return r;
  }
  int unlink(int directory, const char* path) override {
    const int r = target().unlink(directory, path);
    note("unlinkat(" + base(directory) + ", \"" + path + "\", 0)", r);
    return r;
  }
  int duplicate(int fd) override {
    const int copy = target().duplicate(fd);
    if (copy >= 0 && paths_.count(fd) != 0) paths_[copy] = paths_[fd];
    return copy;
  }

 private:
  // A descriptor as `strace -y` shows it: its number and the path it was
  // opened at.
  std::string descriptor(int fd) const {
    const auto found = paths_.find(fd);
    return std::to_string(fd) + (found == paths_.end() ? "" : "<" + found->second + ">");
  }
  std::string base(int directory) const {
    return directory == AT_FDCWD ? "AT_FDCWD" : descriptor(directory);
  }
  std::string place(int directory, const char* path) const {
    if (path[0] == '/' || directory == AT_FDCWD) return path;
    const auto found = paths_.find(directory);
    return (found == paths_.end() ? std::string("?") : found->second) + "/" + path;
  }
  static std::string access_mode(int flags) {
    switch (flags & O_ACCMODE) {
      case O_WRONLY: return "O_WRONLY";
      case O_RDWR: return "O_RDWR";
      default: return "O_RDONLY";
    }
  }
  void note(const std::string& call, long long result) {
    trace += "1 " + call + " = " + std::to_string(result < 0 ? -1 : result);
    if (result < 0) trace += " E" + std::to_string(-result);
    trace += '\n';
  }
  std::map<int, std::string> paths_;
};
