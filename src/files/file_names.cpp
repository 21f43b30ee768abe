/*
 * Turns a DOS name into its stored form and then into host paths, and tests host names against 8.3
 * patterns. normalise_name works on text alone and yields the drive, the directory parts and the
 * last part; place_on_host must run after it, because it builds the host paths from those fields.
 * is_dos_file_name runs the same part normalisation on a host name and accepts it only when
 * nothing changes. matches_pattern compares two names as fixed 11-character fields. No state is
 * kept between calls.
 */
#include "files/file_names.h"

#include <array>
#include <vector>

#include "base/error_number.h"
#include "files/drive_map.h"

namespace {

// Counts the drive, colon and first backslash too, which leaves 126 characters for the parts and
// the backslashes between them.
constexpr std::size_t kMaxNameLength = 129;
constexpr std::size_t kMaxBase = 8;
constexpr std::size_t kMaxExtension = 3;

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_wildcard(char c) { return c == '*' || c == '?'; }

// Maps a to z only, whatever the locale; bytes above 127 pass unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

bool is_forbidden(char c) {
  // Where char is signed, bytes from 128 up are negative and would count as control codes without
  // this cast.
  const auto code = static_cast<unsigned char>(c);
  if (code < 32) return true;
  constexpr std::string_view kForbidden = "\"+,:;<=>[]|";
  return kForbidden.find(c) != std::string_view::npos;
}

// Normalises one part (not "." or "..") into `out`: upper case and 8.3.
// False for a forbidden character or a second point.
bool normalise_part(std::string_view part, std::string& out) {
  out.clear();
  bool in_extension = false;
  std::size_t base = 0;
  std::size_t extension = 0;
  for (const char raw : part) {
    const char c = upper(raw);
    if (is_forbidden(c)) return false;
    if (c == '.') {
      // Also reached when a ninth base character has already opened the extension: "LONGFILEN.TXT"
      // is refused, not cut.
      if (in_extension) return false;
      in_extension = true;
      out += '.';
      continue;
    }
    if (!in_extension) {
      // "longfilename" becomes "LONGFILE.NAM": eight characters fill the base, "N" adds the point
      // and begins the extension, and the final "E" is dropped.
      if (base < kMaxBase) {
        out += c;
        ++base;
        continue;
      }
      // A ninth base character starts the extension.
      in_extension = true;
      out += '.';
    }
    if (extension < kMaxExtension) {
      out += c;
      ++extension;
    }
  }
  // "NAME." is the name without extension.
  if (!out.empty() && out.back() == '.') out.pop_back();
  return true;
}

// The 11 characters of an FCB name: base padded to 8, extension to 3, with
// "*" widened to "?" up to the end of its field.
std::array<char, 11> fcb_form(std::string_view name) {
  std::array<char, 11> fcb;
  fcb.fill(' ');
  // Without a point this is npos, and substr then takes the whole name as the base.
  const std::size_t point = name.find('.');
  const std::string_view base = name.substr(0, point);
  const std::string_view extension =
      point == std::string_view::npos ? std::string_view() : name.substr(point + 1);
  auto fill = [&fcb](std::string_view field, std::size_t start, std::size_t width) {
    for (std::size_t i = 0; i < width && i < field.size(); ++i) {
      if (field[i] == '*') {
        for (std::size_t j = i; j < width; ++j) fcb[start + j] = '?';
        return;
      }
      fcb[start + i] = field[i];
    }
  };
  fill(base, 0, kMaxBase);
  fill(extension, kMaxBase, kMaxExtension);
  return fcb;
}

std::string join_host(const std::string& directory, const std::string& part) {
  // A directory that already ends in a slash, such as "/", must not gain a second one.
  if (!directory.empty() && directory.back() == '/') return directory + part;
  return directory + "/" + part;
}

}  // namespace

FileName normalise_name(std::string_view name, NameUse use) {
  char drive = kCurrentDrive;
  std::string_view path = name;
  if (name.size() >= 2 && name[1] == ':') {
    drive = upper(name[0]);
    path = name.substr(2);
  }

  // The current directory of every drive is its root, so a relative path
  // and an absolute one resolve alike.
  if (!path.empty() && is_separator(path.front())) path.remove_prefix(1);
  std::vector<std::string> parts;
  std::string normalised;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    // An empty part: "X:", "X:\", a doubled or a trailing backslash.
    if (part.empty()) raise_error(error::kBadFileName, "normalise_name");
    if (part == "..") {
      // Going up is resolved on the text, without asking whether the directory exists: "A\..\B"
      // gives "B", while "..\B" has nothing to remove and is refused.
      if (parts.empty()) raise_error(error::kBadFileName, "normalise_name");
      parts.pop_back();
    } else if (part != ".") {
      if (!normalise_part(part, normalised)) {
        raise_error(error::kBadFileName, "normalise_name");
      }
      parts.push_back(normalised);
    }
    if (end == path.size()) break;
    // After a trailing separator this equals the path's size, so the next round finds an empty
    // part and raises.
    start = end + 1;
  }
  // Reached by names such as "." or "A\..", whose parts cancel out.
  if (parts.empty()) raise_error(error::kBadFileName, "normalise_name");

  FileName result;
  result.drive = drive;
  result.dos_name.reserve(kMaxNameLength);
  result.dos_name += drive;
  result.dos_name += ":\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result.dos_name += '\\';
    result.dos_name += parts[i];
  }
  // Measured after cutting and resolving, so parts removed by ".." and dropped characters do not
  // count.
  if (result.dos_name.size() > kMaxNameLength) {
    raise_error(error::kBadFileName, "normalise_name");
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    for (const char c : parts[i]) {
      if (!is_wildcard(c)) continue;
      // Tested before the position of the part, so opening reports a bad name even when the
      // wildcard is in a directory part.
      if (use == NameUse::kOpen) raise_error(error::kBadFileName, "normalise_name");
      if (i + 1 < parts.size()) raise_error(error::kPathNotFound, "normalise_name");
      result.is_pattern = true;
    }
  }

  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (i > 0) result.directory_path += '/';
    result.directory_path += parts[i];
  }
  result.last_part = parts.back();
  return result;
}

void place_on_host(FileName& name) {
  const int base = drive_base(name.drive);
  // mapped_directory returns a pointer that is null for an unmapped drive, so it is followed only
  // when the drive has a base; otherwise drive_directory supplies the root.
  const std::string& root = base >= 0 ? *mapped_directory(name.drive) : drive_directory(name.drive);
  name.host_directory = name.directory_path.empty()
                            ? root
                            : join_host(root, name.directory_path);
  name.host_path = join_host(name.host_directory, name.last_part);
  if (base < 0) {
    name.base = AT_FDCWD;
    name.directory_from_base = name.host_directory;
    name.path_from_base = name.host_path;
    return;
  }
  name.base = base;
  if (name.directory_path.empty()) {
    name.directory_from_base = ".";
    name.path_from_base = name.last_part;
  } else {
    name.directory_from_base = name.directory_path;
    // For "D:\SUB\A.TXT" on a based drive this is "SUB/A.TXT", with no leading slash, since an
    // absolute path would make the host ignore the descriptor.
    name.path_from_base = join_host(name.directory_path, name.last_part);
  }
}

bool is_dos_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (is_separator(c) || is_wildcard(c)) return false;
  }
  std::string normalised;
  // "name.txt", "NAME." and "LONGFILEN" all fail here because normalising changes them.
  return normalise_part(name, normalised) && normalised == name;
}

bool matches_pattern(std::string_view pattern, std::string_view name) {
  const std::array<char, 11> want = fcb_form(pattern);
  const std::array<char, 11> have = fcb_form(name);
  for (std::size_t i = 0; i < want.size(); ++i) {
    // A "?" also accepts padding, so "A?.TXT" matches "A.TXT". A blank in the pattern must meet a
    // blank, so "*" alone matches only names without an extension.
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}
