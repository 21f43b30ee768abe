// Which block devices' counters a mount's readings add up, in a /sys tree
// of its own.
#include "host/counted_devices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A partition with its own device number; two loop devices holding one
// btrfs file system and a third holding another; a mapped device reached
// through a link under a /dev of its own; a disk whose counters cannot be
// read.
class CountedDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/vn_counted_XXXXXX";
    root = ::mkdtemp(pattern);
    sys = root / "sys";
    device("devices/pci0000:00/ata1/block/sda/sda1", true);
    for (const char* loop : {"loop1", "loop2", "loop3"}) {
      device(std::string("devices/virtual/block/") + loop, true);
    }
    device("devices/virtual/block/dm-0", true);
    device("devices/virtual/block/vdb", false);
    fs::create_directories(sys / "dev/block");
    // Only sda1 is linked by its device number, and it gets no link under class/block, so the ext4
    // case finds its entry through 8:1 and not by name there.
    fs::create_symlink("../../devices/pci0000:00/ata1/block/sda/sda1", sys / "dev/block/8:1");
    fs::create_directories(sys / "class/block");
    for (const char* name : {"loop1", "loop2", "loop3", "dm-0", "vdb"}) {
      fs::create_symlink(std::string("../../devices/virtual/block/") + name, sys / "class/block" / name);
    }
    // The links are made loop2 first, while the test expects loop1 first, so the expected order is
    // not that of creation.
    btrfs("0b5c-two", {"loop2", "loop1"});
    btrfs("77aa-one", {"loop3"});
    fs::create_directories(root / "dev/mapper");
    // An empty regular file is enough: it lets the link below resolve to a path ending in dm-0,
    // the name also linked under class/block.
    std::ofstream(root / "dev/dm-0");
    fs::create_symlink("../dm-0", root / "dev/mapper/data");
  }
  void TearDown() override { fs::remove_all(root); }

  // Without counters the directory still exists but holds no stat file, which is all that sets vdb
  // apart.
  void device(const std::string& path, bool counters) {
    fs::create_directories(sys / path);
    if (counters) std::ofstream(sys / path / "stat") << "1 0 8 0 1 0 8 0 0 1\n";
  }
  void btrfs(const std::string& uuid, const std::vector<std::string>& names) {
    const fs::path devices = sys / "fs/btrfs" / uuid / "devices";
    fs::create_directories(devices);
    for (const std::string& name : names) {
      // The target is read relative to the directory holding the link: four steps up, through the
      // uuid, btrfs and fs, reach sys.
      fs::create_symlink("../../../../devices/virtual/block/" + name, devices / name);
    }
  }
  // Names keep the order in which they were returned, so comparing the result also checks order
  // and duplicates. A missing stat file is reported without ending the loop.
  std::vector<std::string> names(const MountEntry& mount) const {
    std::vector<std::string> found;
    for (const CountedDevice& counted : counted_devices(sys.string(), mount)) {
      EXPECT_TRUE(fs::exists(counted.stat_file)) << counted.stat_file;
      found.push_back(counted.name);
    }
    return found;
  }

  fs::path root, sys;
};

// Every case after the first has major number 0, which no link under dev/block matches, so a
// device found there has to come from the source or the btrfs lists.
TEST_F(CountedDevices, TheDevicesBehindEachKindOfMount) {
  const std::string mapped = (root / "dev/mapper/data").string();
  const struct {
    const char* what;
    MountEntry mount;
    std::vector<std::string> devices;
  } cases[] = {
      {"ext4 on a partition", {"/", "ext4", "/dev/sda1", "", "", 8, 1}, {"sda1"}},
      {"btrfs on two devices, mounted by either",
       {"/srv", "btrfs", "/dev/loop2", "", "", 0, 44}, {"loop1", "loop2"}},
      {"btrfs on one device", {"/b", "btrfs", "/dev/loop3", "", "", 0, 45}, {"loop3"}},
      {"a source through a link, the device number anonymous",
       {"/d", "xfs", mapped, "", "", 0, 46}, {"dm-0"}},
      {"btrfs not listed: the device its source names",
       {"/c", "btrfs", mapped, "", "", 0, 47}, {"dm-0"}},
      {"a device without counters", {"/v", "ext4", "/dev/vdb", "", "", 0, 48}, {}},
      {"tmpfs", {"/tmp", "tmpfs", "tmpfs", "", "", 0, 26}, {}},
      {"a network file system", {"/n", "nfs4", "server:/export", "", "", 0, 50}, {}},
      {"overlay", {"/", "overlay", "overlay", "", "", 0, 51}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(c.mount), c.devices) << c.what;
}

// The loop may run zero times, for instance where /tmp is a tmpfs, and the test still passes.
TEST(CountedDevicesHere, ADirectoryOnThisHost) {
  // Whatever holds /tmp here: every device named shows its counters.
  for (const CountedDevice& counted : counted_devices("/tmp/.")) {
    EXPECT_FALSE(counted.name.empty());
    EXPECT_EQ(::access(counted.stat_file.c_str(), R_OK), 0) << counted.stat_file;
  }
  EXPECT_TRUE(counted_devices("/no/such/directory").empty());
}

}  // namespace
