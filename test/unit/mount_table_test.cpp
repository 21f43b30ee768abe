#include "host/mount_table.h"

#include <gtest/gtest.h>

namespace {

// Lines in the form of /proc/self/mountinfo; the last one stacks a second
// mount on /mnt/data, and one line is cut short.
constexpr char kTable[] =
    "21 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
    "30 21 0:26 / /mnt/data rw,nosuid master:5 - tmpfs tmpfs rw,size=65536k\n"
    "31 21 8:17 / /mnt/data\\040two rw - xfs /dev/sdb1 rw\n"
    "32 21 8:33 / /mnt/broken rw\n"
    "33 30 259:1 /sub /mnt/data ro,noatime - btrfs /dev/nvme0n1p1 ro,ssd,discard=async,commit=30\n";

TEST(MountTable, LongestWholePrefixLastAmongEquals) {
  struct Case {
    const char* path;
    const char* mount_point;
    const char* file_system;
  } cases[] = {
      {"/home/user", "/", "ext4"},
      {"/", "/", "ext4"},
      {"/mnt/data", "/mnt/data", "btrfs"},  // the later mount is on top
      {"/mnt/data/x/y", "/mnt/data", "btrfs"},
      {"/mnt/database", "/", "ext4"},  // a prefix only by characters
      {"/mnt/data two/file", "/mnt/data two", "xfs"},
      {"/mnt/broken/file", "/", "ext4"},  // the line without its "-" is skipped
  };
  for (const Case& c : cases) {
    const std::optional<MountEntry> entry = mount_holding(kTable, c.path);
    ASSERT_TRUE(entry) << c.path;
    EXPECT_EQ(entry->mount_point, c.mount_point) << c.path;
    EXPECT_EQ(entry->file_system, c.file_system) << c.path;
  }
}

TEST(MountTable, EntryFields) {
  const std::optional<MountEntry> entry = mount_holding(kTable, "/mnt/data/x");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->source, "/dev/nvme0n1p1");
  EXPECT_EQ(entry->options, "ro,noatime");
  EXPECT_EQ(entry->super_options, "ro,ssd,discard=async,commit=30");
  EXPECT_EQ(entry->major, 259u);
  EXPECT_EQ(entry->minor, 1u);
  EXPECT_FALSE(mount_holding("", "/x"));
  EXPECT_FALSE(mount_holding(kTable, "relative/path"));
}

TEST(MountTable, OptionValue) {
  constexpr char kOverlay[] = "rw,lowerdir=/l1:/l2,upperdir=/var/upper,workdir=/var/work,uuid=on";
  const struct {
    const char* options;
    const char* name;
    const char* value;
  } cases[] = {
      {kOverlay, "upperdir", "/var/upper"},
      {kOverlay, "lowerdir", "/l1:/l2"},
      {kOverlay, "uuid", "on"},
      {kOverlay, "dir", ""},  // a suffix of a name is not the name
      {kOverlay, "rw", ""},   // a flag has no value
      {"rw,lowerdir=/l", "upperdir", ""},
      {"upperdir=", "upperdir", ""},
      {"", "upperdir", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(option_value(c.options, c.name), c.value) << c.name;
}

}  // namespace
