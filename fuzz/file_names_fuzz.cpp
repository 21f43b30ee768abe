// File names over arbitrary text: normalisation for opening and for
// deleting, the place on the host of the drives C (a directory), D (the
// root) and M (missing), and pattern matching against a second name. The
// file host is a fake that knows those directories.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/error_number.h"
#include "files/drive_map.h"
#include "files/file_host_wrapper.h"
#include "files/file_names.h"
#include "host/posix_file_host.h"

namespace {

// C's and D's directories are there, every other one is missing. The names
// make directory checks alone; any other call reaches the POSIX host.
class DirectoryOnlyHost final : public FileHostWrapper {
 public:
  DirectoryOnlyHost() : FileHostWrapper(posix_file_host()) {}
  int check_directory(int, const char* path) override {
    const std::string_view p(path);
    return p == "/vn/c" || p == "/" ? 0 : -ENOENT;
  }
};

void require(bool condition) {
  if (!condition) std::abort();
}

bool has_lower_case(std::string_view text) {
  for (const char c : text)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

// The name's place on the host stays inside its drive's directory: below
// the root only the name's own parts, none of them "." or "..".
void check_placed(const FileName& name) {
  const std::string root = name.drive == 'D' ? "/" : "/vn/c";
  require(name.host_directory.compare(0, root.size(), root) == 0);
  require(root == "/" || name.host_path[root.size()] == '/');
  require(name.host_path == (name.host_directory == "/" ? "/" : name.host_directory + "/") + name.last_part);
  std::string_view below(name.host_path);
  below.remove_prefix(root.size());
  if (!below.empty() && below.front() == '/') below.remove_prefix(1);
  for (;;) {
    const std::size_t end = below.find('/');
    const std::string_view part = below.substr(0, end);
    require(!part.empty() && part != "." && part != "..");
    if (end == std::string_view::npos) break;
    below.remove_prefix(end + 1);
  }
}

void check_name(std::string_view text, NameUse use, std::string_view other) {
  FileName name;
  try {
    name = normalise_name(text, use);
  } catch (const RunError& raised) {
    require(raised.number() == error::kBadFileName || raised.number() == error::kPathNotFound);
    return;
  }
  require(name.dos_name.size() <= 129);
  require(name.dos_name.size() >= 4 && name.dos_name[0] == name.drive &&
          name.dos_name.compare(1, 2, ":\\") == 0);
  require(!has_lower_case(name.dos_name));
  require(!name.is_pattern || use == NameUse::kDelete);
  require(name.last_part.find_first_of("\\/") == std::string::npos);
  require(name.directory_path.find_first_of("*?\\") == std::string::npos);

  // The normalised name is its own normal form.
  const FileName again = normalise_name(name.dos_name, NameUse::kDelete);
  require(again.dos_name == name.dos_name && again.last_part == name.last_part &&
          again.directory_path == name.directory_path && again.is_pattern == name.is_pattern);

  if (name.is_pattern) {
    matches_pattern(name.last_part, other);
    require(matches_pattern(name.last_part, name.last_part));
  } else {
    require(is_dos_file_name(name.last_part));
    require(matches_pattern(name.last_part, name.last_part));
    require(matches_pattern("*.*", name.last_part));
  }

  const char drive = name.drive;
  try {
    place_on_host(name);
  } catch (const RunError& raised) {
    require(raised.number() == error::kPathNotFound && drive != 'C' && drive != 'D');
    return;
  }
  require(drive == 'C' || drive == 'D');
  check_placed(name);
}

}  // namespace

// The input up to its first NUL is the name, the rest another name that a
// pattern is matched against.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static DirectoryOnlyHost host;
  static const bool ready = [] {
    set_file_host(&host);
    clear_drive_map();
    set_drive_directory('C', "/vn/c");
    set_drive_directory('D', "/");
    set_drive_directory('M', "/vn/missing");
    return true;
  }();
  (void)ready;

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view text = input.substr(0, nul);
  const std::string_view other = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  check_name(text, NameUse::kOpen, other);
  check_name(text, NameUse::kDelete, other);
  if (is_dos_file_name(other)) require(matches_pattern(other, other));
  return 0;
}
