// DOS file names: normalisation of a name such as "d:\test$$vn.spd" to its
// stored form "D:\TEST$$VN.SPD" and to the host path it stands for, and
// matching of 8.3 patterns.
#pragma once

#include <string>
#include <string_view>

// What a name is normalised for: opening refuses patterns, deleting takes them.
enum class NameUse { kOpen, kDelete };

struct FileName {
  std::string dos_name;        // "C:\DIR\NAME.EXT", upper case
  std::string host_directory;  // host directory holding the last part
  std::string host_path;       // host_directory joined with the last part
  std::string last_part;       // "NAME.EXT", or a pattern such as "*.SPD"
  bool is_pattern = false;     // last_part holds "*" or "?"
};

// Normalises `name`: "X:" names drive X (else the current drive), a slash
// counts as a backslash, every drive's current directory is its root,
// characters are upper-cased, "." and ".." are resolved and each part is cut
// to 8.3 (a ninth base character starts the extension, extension characters
// after the third are dropped).
// Raises 64 for a character below 32 or one of "+,:;<=>[]| and the double
// quote, a second point in a part, an empty part, going above the root, a
// name without a file part, a result longer than 129 characters, or a
// pattern when `use` is kOpen. Raises 76 for a drive that is no letter, is
// not mapped or whose directory is missing, and for a pattern in a
// directory part. The host is touched only to check the drive's directory,
// after every other check has passed.
FileName normalise_name(std::string_view name, NameUse use);

// True when host file name `name` is a DOS file name as normalisation
// writes it: one part, already in upper case and 8.3 form, no pattern.
// Only such names are visible to pattern deletion.
bool is_dos_file_name(std::string_view name);

// True when 8.3 `pattern` (upper case, from normalise_name) matches DOS file
// name `name`: "?" matches any character or none at the end of the base or
// extension, "*" matches the rest of the base or of the extension.
bool matches_pattern(std::string_view pattern, std::string_view name);
