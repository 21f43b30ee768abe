// The mount table of /proc/self/mountinfo: which mount holds a path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct MountEntry {
  std::string mount_point;
  std::string file_system;  // the type name ("ext4")
  std::string source;       // "/dev/sda1"
  std::string options;      // the mount's own options ("rw,relatime")
  std::string super_options;  // the file system's ("rw,discard,data=ordered"); may be empty
  unsigned major = 0;       // the device of the file system
  unsigned minor = 0;
};

// The mount whose mount point is the longest prefix of the absolute path
// `path` (a whole component at a time), the last one listed among equals,
// as a mount on top of another is listed after it. Fields are unescaped
// ("\040" is a blank). Lines that do not parse are skipped.
std::optional<MountEntry> mount_holding(std::string_view mountinfo, std::string_view path);

// The value of option `name` in the comma-separated `options` ("upperdir"
// in "rw,lowerdir=/l,upperdir=/u,workdir=/w" gives "/u"); empty when it is
// not there.
std::string option_value(std::string_view options, std::string_view name);
