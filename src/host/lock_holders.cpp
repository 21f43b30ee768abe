/*
 * Walks the text of /proc/locks line by line and returns the pid of the first FLOCK entry that
 * matches device and inode and is neither the caller's nor unknown.
 */
#include "host/lock_holders.h"

#include <sys/sysmacros.h>

#include <cstdio>
#include <string>

namespace {

// One line of /proc/locks: "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF",
// the device as major and minor in hexadecimal, the inode in decimal.
bool holds(const std::string& line, dev_t device, ino_t inode, long& pid) {
  char kind[16];
  unsigned int major_number = 0;
  unsigned int minor_number = 0;
  unsigned long long inode_number = 0;
  // A waiting request has "->" after its number, which moves the later words along by one: %ld
  // then meets "WRITE", the count stays below 5 and the line is refused.
  if (std::sscanf(line.c_str(), "%*d: %15s %*s %*s %ld %x:%x:%llu", kind, &pid, &major_number,
                  &minor_number, &inode_number) != 5) {
    return false;
  }
  return std::string_view(kind) == "FLOCK" && makedev(major_number, minor_number) == device &&
         inode_number == inode;
}

}  // namespace

pid_t flock_holder(std::string_view proc_locks, dev_t device, ino_t inode, pid_t self) {
  while (!proc_locks.empty()) {
    const std::size_t end = proc_locks.find('\n');
    const std::string line(proc_locks.substr(0, end));
    proc_locks.remove_prefix(end == std::string_view::npos ? proc_locks.size() : end + 1);
    long pid = 0;
    if (holds(line, device, inode, pid) && pid > 0 && pid != self) return static_cast<pid_t>(pid);
  }
  return 0;
}
