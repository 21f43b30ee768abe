/*
 * Finds the mount behind a path in mountinfo text. mount_holding cuts the text into lines,
 * parse_line turns each into an entry, and holds tests the entry against the path. A line is split
 * on blanks before its fields are unescaped, so an escaped blank in a mount point cannot shift the
 * fields after it. option_value works apart from this, on an option list alone.
 */
#include "host/mount_table.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// `field` with the kernel's octal escapes ("\040", "\011", "\012", "\134")
// turned back into their characters.
std::string unescaped(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto is_octal = [&](std::size_t at) {
      return at < field.size() && field[at] >= '0' && field[at] <= '7';
    };
    // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. A backslash without three octal digits after
    // it is kept as it is.
    if (field[i] == '\\' && is_octal(i + 1) && is_octal(i + 2) && is_octal(i + 3)) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start < line.size()) {
    const std::size_t end = std::min(line.find(' ', start), line.size());
    if (end > start) fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

// One line: id, parent, major:minor, root, mount point, options, optional
// fields up to "-", then type, source and the super block's options.
std::optional<MountEntry> parse_line(std::string_view line) {
  const std::vector<std::string_view> fields = fields_of(line);
  // Six fields are fixed and the optional ones may be absent, so "-" can stand at index 6 at the
  // earliest.
  std::size_t dash = 6;
  while (dash < fields.size() && fields[dash] != "-") ++dash;
  // Type and source must follow the dash; the super block's options may be missing and then stay
  // empty.
  if (fields.size() < 7 || dash + 2 >= fields.size()) return std::nullopt;
  MountEntry entry;
  const std::string_view device = fields[2];
  const std::size_t colon = device.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  try {
    entry.major = static_cast<unsigned>(std::stoul(std::string(device.substr(0, colon))));
    entry.minor = static_cast<unsigned>(std::stoul(std::string(device.substr(colon + 1))));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  entry.mount_point = unescaped(fields[4]);
  entry.options = unescaped(fields[5]);
  entry.file_system = unescaped(fields[dash + 1]);
  entry.source = unescaped(fields[dash + 2]);
  if (dash + 3 < fields.size()) entry.super_options = unescaped(fields[dash + 3]);
  return entry;
}

bool holds(const std::string& mount_point, std::string_view path) {
  // The root needs its own case: for "/home" the test below would look for a second '/' at index 1
  // and find 'h'.
  if (mount_point == "/") return !path.empty() && path.front() == '/';
  // The character after the prefix must end a component: "/data" holds "/data/x" but not
  // "/database".
  return path.starts_with(mount_point) &&
         (path.size() == mount_point.size() || path[mount_point.size()] == '/');
}

}  // namespace

std::optional<MountEntry> mount_holding(std::string_view mountinfo, std::string_view path) {
  std::optional<MountEntry> best;
  std::size_t start = 0;
  while (start < mountinfo.size()) {
    const std::size_t end = std::min(mountinfo.find('\n', start), mountinfo.size());
    std::optional<MountEntry> entry = parse_line(mountinfo.substr(start, end - start));
    start = end + 1;
    if (!entry || !holds(entry->mount_point, path)) continue;
    if (!best || entry->mount_point.size() >= best->mount_point.size()) best = std::move(entry);
  }
  return best;
}

std::string option_value(std::string_view options, std::string_view name) {
  std::size_t start = 0;
  while (start <= options.size()) {
    const std::size_t end = std::min(options.find(',', start), options.size());
    const std::string_view option = options.substr(start, end - start);
    if (option.size() > name.size() && option.starts_with(name) && option[name.size()] == '=') {
      return std::string(option.substr(name.size() + 1));
    }
    start = end + 1;
  }
  return "";
}
