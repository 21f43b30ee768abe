#include "host/counted_devices.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "host/whole_files.h"

namespace {

namespace fs = std::filesystem;

// `path` with its links followed, or nullopt when it cannot be.
std::optional<std::string> real_path(const std::string& path) {
  std::error_code failure;
  const fs::path resolved = fs::canonical(path, failure);
  if (failure) return std::nullopt;
  return resolved.string();
}

std::string last_part(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The device whose /sys directory is `device`, when it shows its counters.
std::optional<CountedDevice> device_at(const std::string& device) {
  const std::string stat_file = device + "/stat";
  if (::access(stat_file.c_str(), R_OK) != 0) return std::nullopt;
  return CountedDevice{last_part(real_path(device).value_or(device)), stat_file};
}

// The kernel's name of the device an absolute source names, its links
// followed ("/dev/disk/by-label/x" to "sdb1"); empty for a source that
// names no file ("tmpfs", "server:/export").
std::string source_device_name(const std::string& source) {
  if (!source.starts_with('/')) return "";
  return last_part(real_path(source).value_or(source));
}

// Every device of the btrfs file system that has device `name`.
std::vector<CountedDevice> btrfs_devices(const std::string& sys_root, const std::string& name) {
  std::vector<CountedDevice> devices;
  std::error_code failure;
  for (const fs::directory_entry& file_system :
       fs::directory_iterator(sys_root + "/fs/btrfs", failure)) {
    const fs::path listed = file_system.path() / "devices";
    if (!fs::exists(listed / name, failure)) continue;
    for (const fs::directory_entry& device : fs::directory_iterator(listed, failure)) {
      if (std::optional<CountedDevice> counted = device_at(device.path().string())) {
        counted->name = device.path().filename().string();
        devices.push_back(std::move(*counted));
      }
    }
    break;
  }
  std::sort(devices.begin(), devices.end(),
            [](const CountedDevice& a, const CountedDevice& b) { return a.name < b.name; });
  return devices;
}

}  // namespace

std::vector<CountedDevice> counted_devices(const std::string& sys_root, const MountEntry& mount) {
  const std::string number = std::to_string(mount.major) + ":" + std::to_string(mount.minor);
  if (std::optional<CountedDevice> own = device_at(sys_root + "/dev/block/" + number)) return {*own};
  const std::string name = source_device_name(mount.source);
  if (name.empty()) return {};
  if (mount.file_system == "btrfs") {
    if (std::vector<CountedDevice> all = btrfs_devices(sys_root, name); !all.empty()) return all;
  }
  if (std::optional<CountedDevice> named = device_at(sys_root + "/class/block/" + name)) {
    return {*named};
  }
  return {};
}

std::vector<CountedDevice> counted_devices(const std::string& directory) {
  std::string table;
  if (!read_whole_file("/proc/self/mountinfo", table).empty()) return {};
  // An overlay's files are written to its upper directory: the devices
  // are those behind it, which may be an overlay in its turn (a few levels
  // at most, so a table that loops cannot hold the run).
  std::string looked_up = directory;
  for (int level = 0; level < 8; ++level) {
    const std::optional<std::string> path = real_path(looked_up);
    if (!path) return {};
    const std::optional<MountEntry> mount = mount_holding(table, *path);
    if (!mount) return {};
    if (mount->file_system != "overlay") return counted_devices("/sys", *mount);
    looked_up = option_value(mount->super_options, "upperdir");
    if (looked_up.empty()) return {};
  }
  return {};
}
