// The block devices behind a mount, whose counters add up to what reached
// the storage during a test: the mount's own device where its device
// number names one; else the device its source names; for btrfs, every
// device of the file system.
#pragma once

#include <string>
#include <vector>

#include "host/mount_table.h"

struct CountedDevice {
  std::string name;       // the kernel's name: "sda1", "loop1", "dm-0"
  std::string stat_file;  // its counters (host/pass_readings.h)
};

// The devices behind `mount` under `sys_root` ("/sys" on the host; a test
// gives a tree of its own), in the order of their names:
// - sys_root/dev/block/MAJOR:MINOR when the mount's device number has one
//   (ext4, xfs: a partition's own, not its disk's);
// - for btrfs, whose device number is an anonymous one (0:44), each device
//   in sys_root/fs/btrfs/UUID/devices/ of the file system whose devices
//   hold the one its source names;
// - else the block device that an absolute source names ("/dev/mapper/x"
//   followed to "dm-0"), sys_root/class/block/NAME.
// None for a file system without a block device (tmpfs, a network file
// system), or where the device shows no counters.
std::vector<CountedDevice> counted_devices(const std::string& sys_root, const MountEntry& mount);

// The devices behind the directory `directory` on this host
// (/proc/self/mountinfo and /sys): for an overlay, those behind its upper
// directory (none for one without); none for a directory that does not
// exist.
std::vector<CountedDevice> counted_devices(const std::string& directory);
