// What the report says of the host: the drive under test and the system, read
// before the run starts. A fact the host does not show is left empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DriveFacts {
  std::optional<std::string> letter;         // the drive letter, upper case
  std::optional<std::string> directory;      // the drive's directory, absolute
  std::optional<std::string> file_system;    // its type name ("ext4")
  std::optional<std::string> mount_point;
  std::optional<std::string> mount_source;   // "/dev/sda1"
  std::optional<std::string> mount_options;  // the mount's own: "rw,relatime"
  std::optional<std::string> mount_super_options;  // the file system's: "rw,discard,commit=30"
  std::optional<std::uint64_t> free_bytes;   // available to the user
  std::optional<std::string> device_model;
  std::optional<bool> rotational;
  // The block devices whose counters the tests' device_io adds up ("loop1";
  // every device of a btrfs file system); empty without a block device.
  std::vector<std::string> devices;
  // What kept other runs off the drive: "directory lock", "test file lock
  // (EACCES)", "none (ENOLCK)", ...; empty when no guard was tried.
  std::optional<std::string> guard;
};

struct SystemFacts {
  std::string kernel;   // "Linux 6.1.0-18-amd64"
  std::string machine;  // "x86_64"
};
