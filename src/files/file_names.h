// DOS file names: normalisation of a name such as "d:\test$$vn.spd" to its
// stored form "D:\TEST$$VN.SPD" and to the host path it stands for, and
// matching of 8.3 patterns.
#pragma once

#include <fcntl.h>

#include <string>
#include <string_view>

// What a name is normalised for: opening refuses patterns, deleting takes them.
enum class NameUse { kOpen, kDelete };

struct FileName {
  char drive = 0;              // as named, upper-cased; may be no letter
  std::string dos_name;        // "C:\DIR\NAME.EXT", upper case
  std::string directory_path;  // "DIR": the directory parts joined by "/"
  std::string last_part;       // "NAME.EXT", or a pattern such as "*.SPD"
  bool is_pattern = false;     // last_part holds "*" or "?"
  // Filled in by place_on_host:
  std::string host_directory;  // host directory holding the last part
  std::string host_path;       // host_directory joined with the last part
  // Where the file calls reach them: `base` is the drive's base descriptor
  // (files/drive_map.h) and the two paths are relative to it ("." for the
  // drive's own directory); without a base, AT_FDCWD and the host paths.
  int base = AT_FDCWD;
  std::string directory_from_base;
  std::string path_from_base;
};

// Normalises `name`: "X:" names drive X (else the current drive), a slash
// counts as a backslash, every drive's current directory is its root,
// characters are upper-cased, "." and ".." are resolved and each part is cut
// to 8.3 (a ninth base character starts the extension, extension characters
// after the third are dropped).
// Raises 64 for a character below 32 or one of "+,:;<=>[]| and the double
// quote, a second point in a part, an empty part, going above the root, a
// name without a file part, a result longer than 129 characters, or a
// pattern when `use` is kOpen; 76 for a pattern in a directory part. Looks
// at neither the drive map nor the host: whether the drive exists is the
// business of place_on_host.
FileName normalise_name(std::string_view name, NameUse use);

// Sets the host places of a normalised name from its drive's directory.
// Raises 76 for a drive that is no letter, is not mapped or whose directory
// is missing; a drive failure of that check raises its own number. A drive
// with a base is not looked at: its directory is open.
void place_on_host(FileName& name);

// True when host file name `name` is a DOS file name as normalisation
// writes it: one part, already in upper case and 8.3 form, no pattern.
// Only such names are visible to pattern deletion.
bool is_dos_file_name(std::string_view name);

// True when 8.3 `pattern` (upper case, from normalise_name) matches DOS file
// name `name`: "?" matches any character or none at the end of the base or
// extension, "*" matches the rest of the base or of the extension.
bool matches_pattern(std::string_view pattern, std::string_view name);
