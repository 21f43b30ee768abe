// The holder of a flock(2) lock read from the kernel's list of locks.
#include "host/lock_holders.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

namespace {

TEST(LockHolders, TheFirstOtherHolderOfAFlockOnTheFile) {
  const dev_t device = makedev(0xfe, 0x01);
  const struct {
    const char* locks;
    pid_t holder;
  } cases[] = {
      {"1: FLOCK  ADVISORY  WRITE 4321 fe:01:977 0 EOF\n", 4321},
      // another file, a waiting request, this process, a lock of another
      // kind on the file, then the holder
      {"1: FLOCK  ADVISORY  WRITE 11 fe:01:978 0 EOF\n"
       "1: -> FLOCK  ADVISORY  WRITE 12 fe:01:977 0 EOF\n"
       "2: FLOCK  ADVISORY  WRITE 100 fe:01:977 0 EOF\n"
       "3: OFDLCK ADVISORY  WRITE -1 fe:01:977 0 EOF\n"
       "4: FLOCK  ADVISORY  WRITE 13 fe:01:977 0 EOF",
       13},
      {"1: FLOCK  ADVISORY  WRITE 14 00:2c:977 0 EOF\n", 0},  // another device
      {"1: FLOCK  ADVISORY  WRITE 0 fe:01:977 0 EOF\n", 0},   // not visible here
      {"", 0},
      {"garbage\n\n1: FLOCK\n", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(flock_holder(c.locks, device, 977, 100), c.holder) << c.locks;
}

}  // namespace
