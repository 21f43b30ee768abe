// A file host for the file tests that forwards to the POSIX host, except
// for the calls it was told to fail.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "files/file_host.h"
#include "host/posix_file_host.h"

enum class Call {
  kOpen, kClose, kRead, kWrite, kTruncate, kCheck, kFileType, kEntryType, kLock
};

// Forwards to the POSIX host, except for the calls it was told to fail.
class FaultHost final : public FileHost {
 public:
  // The `nth` call (from 1) of kind `call` fails with `error`.
  void fail(Call call, int nth, int error) { faults_[{call, nth}] = error; }
  // The `nth` write moves only `count` bytes.
  void shorten_write(int nth, std::size_t count) { short_writes_[nth] = count; }
  int calls(Call call) const {
    const auto found = counts_.find(call);
    return found == counts_.end() ? 0 : found->second;
  }
  std::vector<int> open_flags;
  std::vector<mode_t> open_modes;

  int open(const char* path, int flags, mode_t mode) override {
    open_flags.push_back(flags);
    open_modes.push_back(mode);
    if (const int e = fault(Call::kOpen)) return -e;
    return real().open(path, flags, mode);
  }
  int close(int fd) override {
    const int e = fault(Call::kClose);
    const int r = real().close(fd);
    return e ? -e : r;
  }
  ssize_t read(int fd, void* buffer, std::size_t count) override {
    if (const int e = fault(Call::kRead)) return -e;
    const ssize_t got = real().read(fd, buffer, count);
    if (after_read) after_read(calls(Call::kRead));
    return got;
  }
  // Runs after each read that did not fail, with the number of reads so far.
  std::function<void(int)> after_read;
  ssize_t write(int fd, const void* buffer, std::size_t count) override {
    if (const int e = fault(Call::kWrite)) return -e;
    const auto shortened = short_writes_.find(calls(Call::kWrite));
    if (shortened != short_writes_.end()) count = shortened->second;
    return real().write(fd, buffer, count);
  }
  off_t seek(int fd, off_t offset) override { return real().seek(fd, offset); }
  int truncate(int fd, off_t length) override {
    if (const int e = fault(Call::kTruncate)) return -e;
    return real().truncate(fd, length);
  }
  int file_size(int fd, std::int64_t& size) override {
    return real().file_size(fd, size);
  }
  int file_type(int fd, mode_t& type) override {
    if (const int e = fault(Call::kFileType)) return -e;
    return real().file_type(fd, type);
  }
  // A fault here stands for an entry that changes between this look and
  // the open.
  int entry_type(const char* path, mode_t& type) override {
    if (const int e = fault(Call::kEntryType)) return -e;
    return real().entry_type(path, type);
  }
  int unlink(const char* path) override { return real().unlink(path); }
  int check_directory(const char* path) override {
    if (const int e = fault(Call::kCheck)) return -e;
    return real().check_directory(path);
  }
  int list_directory(const char* path,
                     std::vector<std::string>& names) override {
    return real().list_directory(path, names);
  }
  int sync_file_system(const char* path) override {
    return real().sync_file_system(path);
  }
  int lock_directory(const char* path) override {
    locked_paths.push_back(path);
    if (const int e = fault(Call::kLock)) return -e;
    return real().lock_directory(path);
  }
  std::vector<std::string> locked_paths;

 private:
  static FileHost& real() { return posix_file_host(); }
  int fault(Call call) {
    const int nth = ++counts_[call];
    const auto found = faults_.find({call, nth});
    return found == faults_.end() ? 0 : found->second;
  }
  std::map<Call, int> counts_;
  std::map<std::pair<Call, int>, int> faults_;
  std::map<int, std::size_t> short_writes_;
};
