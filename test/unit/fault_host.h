// A file host for the file tests that forwards to the POSIX host, except
// for the calls it was told to fail.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "files/file_host_wrapper.h"
#include "host/posix_file_host.h"

enum class Call {
  kOpen, kClose, kRead, kWrite, kTruncate, kCheck, kFileFacts, kEntryFacts, kLock,
  kLockFile, kTestFileLocks
};

// Forwards to the POSIX host, except for the calls it was told to fail and
// those it records.
class FaultHost final : public FileHostWrapper {
 public:
  FaultHost() : FileHostWrapper(posix_file_host()) {}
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
  std::vector<std::string> open_paths;  // as given, relative to their base
  // Facts shown of every file as owned by another user.
  bool foreign_files = false;
  // Every file system shows itself as a FUSE mount.
  bool fuse = false;

  int open(int directory, const char* path, int flags, mode_t mode) override {
    open_flags.push_back(flags);
    open_modes.push_back(mode);
    open_paths.push_back(path);
    if (const int e = fault(Call::kOpen)) return -e;
    return target().open(directory, path, flags, mode);
  }
  int close(int fd) override {
    const int e = fault(Call::kClose);
    const int r = target().close(fd);
    return e ? -e : r;
  }
  ssize_t read(int fd, void* buffer, std::size_t count) override {
    if (const int e = fault(Call::kRead)) return -e;
    const ssize_t got = target().read(fd, buffer, count);
    if (after_read) after_read(calls(Call::kRead));
    return got;
  }
  // Runs after each read that did not fail, with the number of reads so far.
  std::function<void(int)> after_read;
  ssize_t write(int fd, const void* buffer, std::size_t count) override {
    if (const int e = fault(Call::kWrite)) return -e;
    const auto shortened = short_writes_.find(calls(Call::kWrite));
    if (shortened != short_writes_.end()) count = shortened->second;
    return target().write(fd, buffer, count);
  }
  int truncate(int fd, off_t length) override {
    if (const int e = fault(Call::kTruncate)) return -e;
    return target().truncate(fd, length);
  }
  int file_facts(int fd, FileFacts& facts) override {
    if (const int e = fault(Call::kFileFacts)) return -e;
    const int r = target().file_facts(fd, facts);
    if (foreign_files) facts.owned_by_user = false;
    return r;
  }
  // A fault here stands for an entry that changes between this look and
  // the open.
  int entry_facts(int directory, const char* path, FileFacts& facts) override {
    if (const int e = fault(Call::kEntryFacts)) return -e;
    const int r = target().entry_facts(directory, path, facts);
    if (foreign_files) facts.owned_by_user = false;
    return r;
  }
  int unlink(int directory, const char* path) override {
    unlinked_paths.push_back(path);
    return target().unlink(directory, path);
  }
  int check_directory(int directory, const char* path) override {
    if (const int e = fault(Call::kCheck)) return -e;
    return target().check_directory(directory, path);
  }
  int lock_directory(int fd) override {
    if (const int e = fault(Call::kLock)) return -e;
    return target().lock_directory(fd);
  }
  int lock_file(int fd) override {
    if (const int e = fault(Call::kLockFile)) return -e;
    return target().lock_file(fd);
  }
  int test_file_locks(int fd) override {
    if (const int e = fault(Call::kTestFileLocks)) return -e;
    return target().test_file_locks(fd);
  }
  bool locks_only_this_mount(int fd) override { return fuse || target().locks_only_this_mount(fd); }
  std::vector<std::string> unlinked_paths;
  int advise_random_access(int fd) override {
    random_advice.push_back(fd);
    return target().advise_random_access(fd);
  }
  int drop_cached_pages(int fd) override {
    ++drops;
    return target().drop_cached_pages(fd);
  }
  std::vector<int> random_advice;  // the descriptors advised
  int drops = 0;

 private:
  int fault(Call call) {
    const int nth = ++counts_[call];
    const auto found = faults_.find({call, nth});
    return found == faults_.end() ? 0 : found->second;
  }
  std::map<Call, int> counts_;
  std::map<std::pair<Call, int>, int> faults_;
  std::map<int, std::size_t> short_writes_;
};
