/*
 * Gathers facts about a directory's drive from /proc, /sys and statvfs, and the system's name from
 * uname. read_drive_facts resolves the directory first, finds the mount that holds it, and hands
 * that mount's device number to read_block_device. Each source is read on its own, so one that
 * fails leaves its facts unset and the others still count.
 */
#include "host/drive_facts.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/mount_table.h"

namespace {

std::optional<std::string> file_text(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  // Copied to the end of the stream without asking for a size, as files under /proc report a size
  // of 0.
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first line of a small /sys file, without the blanks around it.
std::optional<std::string> sys_value(const std::string& path) {
  std::optional<std::string> text = file_text(path);
  if (!text) return std::nullopt;
  std::string value = text->substr(0, text->find('\n'));
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  // For " ab " first is 1 and the last non-blank is at 2, so two characters are kept. A blank line
  // has already given nullopt.
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

std::optional<std::string> real_path(const std::string& path) {
  // Given a null buffer, realpath allocates the result, which must be freed here once copied.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string result = resolved;
  std::free(resolved);
  return result;
}

}  // namespace

void read_block_device(const std::string& sys_root, unsigned major, unsigned minor,
                       DriveFacts& facts) {
  std::optional<std::string> device = real_path(sys_root + "/dev/block/" + std::to_string(major) +
                                                ":" + std::to_string(minor));
  if (!device) return;
  // A partition shows its number; the model and the queue are its disk's.
  if (::access((*device + "/partition").c_str(), F_OK) == 0) {
    // Cutting the last part leads to the disk, since a partition's directory lies inside its
    // disk's: block/sda/sda1 becomes block/sda. This works only on the resolved path, not on the
    // MAJOR:MINOR link.
    device = device->substr(0, device->rfind('/'));
  }
  facts.device_model = sys_value(*device + "/device/model");
  if (const std::optional<std::string> rotational = sys_value(*device + "/queue/rotational")) {
    // Any other value leaves the fact as it was.
    if (*rotational == "0" || *rotational == "1") facts.rotational = *rotational == "1";
  }
}

void read_drive_facts(const std::string& directory, DriveFacts& facts) {
  facts.directory = real_path(directory);
  if (!facts.directory) return;
  if (const std::optional<std::string> table = file_text("/proc/self/mountinfo")) {
    // The lookup uses the resolved path, so a directory reached through a link is matched to the
    // mount it really lies on.
    if (const std::optional<MountEntry> mount = mount_holding(*table, *facts.directory)) {
      facts.file_system = mount->file_system;
      facts.mount_point = mount->mount_point;
      facts.mount_source = mount->source;
      facts.mount_options = mount->options;
      if (!mount->super_options.empty()) facts.mount_super_options = mount->super_options;
      read_block_device("/sys", mount->major, mount->minor, facts);
    }
  }
  struct statvfs space {};
  if (::statvfs(facts.directory->c_str(), &space) == 0) {
    // f_bavail counts blocks of f_frsize bytes and leaves out those reserved for privileged users:
    // 1000 blocks of 4096 give 4096000. The cast makes the product 64 bits wide.
    facts.free_bytes = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  }
}

SystemFacts read_system_facts() {
  utsname names{};
  if (::uname(&names) != 0) return {};
  return {std::string(names.sysname) + " " + names.release, names.machine};
}
