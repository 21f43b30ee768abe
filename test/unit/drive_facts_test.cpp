/*
 * Checks how the facts about a drive are gathered, first from a made-up /sys tree and then from
 * the real host. The tree is rebuilt for each fixture test and looked up by major and minor number
 * through the links in dev/block. The host test can only check what holds on any machine, such as
 * the mount point being a prefix of the directory.
 */
#include "host/drive_facts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A /sys tree of its own: a SATA disk with one partition, and a device
// that shows no model.
class SysTree : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vn_sys_XXXXXX";
    root = ::mkdtemp(pattern);
    const fs::path disk = root / "devices/pci0000:00/ata1/block/sda";
    // sda1 gets neither a device nor a queue directory, so its model and rotational flag can only
    // come from the disk above it.
    fs::create_directories(disk / "sda1");
    fs::create_directories(disk / "device");
    fs::create_directories(disk / "queue");
    // The trailing blanks and line end must be gone from the model the test expects.
    put(disk / "device/model", "Samsung SSD 860  \n");
    put(disk / "queue/rotational", "0\n");
    put(disk / "sda1/partition", "1\n");
    const fs::path plain = root / "devices/virtual/block/vda";
    fs::create_directories(plain / "queue");
    put(plain / "queue/rotational", "1\n");
    fs::create_directories(root / "dev/block");
    fs::create_symlink("../../devices/pci0000:00/ata1/block/sda/sda1", root / "dev/block/8:1");
    fs::create_symlink("../../devices/pci0000:00/ata1/block/sda", root / "dev/block/8:0");
    fs::create_symlink("../../devices/virtual/block/vda", root / "dev/block/254:0");
  }
  void TearDown() override { fs::remove_all(root); }
  // The stream creates the file but not its directory, so the directories have to be made first.
  static void put(const fs::path& file, const char* text) { std::ofstream(file) << text; }
  fs::path root;
};

TEST_F(SysTree, APartitionShowsItsDisk) {
  for (unsigned minor : {0u, 1u}) {
    DriveFacts facts;
    read_block_device(root, 8, minor, facts);
    EXPECT_EQ(facts.device_model, "Samsung SSD 860") << minor;
    // An unset optional is not equal to false, so this also checks that the value was read.
    EXPECT_EQ(facts.rotational, false) << minor;
  }
}

TEST_F(SysTree, WhatTheDeviceDoesNotShowStaysUnknown) {
  DriveFacts plain;
  read_block_device(root, 254, 0, plain);
  EXPECT_FALSE(plain.device_model);
  EXPECT_EQ(plain.rotational, true);
  DriveFacts missing;  // a file system with no block device (tmpfs, 0:26)
  // The tree has no 0:26 link, so the lookup finds nothing and both fields must stay unset.
  read_block_device(root, 0, 26, missing);
  EXPECT_FALSE(missing.device_model);
  EXPECT_FALSE(missing.rotational);
}

TEST(DriveFacts, ADirectoryOnThisHost) {
  DriveFacts facts;
  read_drive_facts("/tmp/.", facts);
  ASSERT_TRUE(facts.directory);
  EXPECT_EQ(*facts.directory, fs::canonical("/tmp").string());
  EXPECT_TRUE(facts.file_system && !facts.file_system->empty());
  EXPECT_TRUE(facts.mount_point && facts.directory->starts_with(*facts.mount_point));
  EXPECT_TRUE(facts.mount_options && facts.mount_super_options);
  EXPECT_TRUE(facts.free_bytes);
  DriveFacts gone;
  read_drive_facts("/no/such/directory", gone);
  EXPECT_FALSE(gone.directory);
  EXPECT_FALSE(gone.mount_point);
  EXPECT_FALSE(gone.free_bytes);
}

}  // namespace
