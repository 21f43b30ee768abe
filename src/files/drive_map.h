// Drive letters on this host: each letter A to Z names a host directory.
// C is the working directory the program started in unless VN_DRIVE_C
// says otherwise; any letter X is mapped by the environment variable
// VN_DRIVE_X (an absolute directory, or one relative to the working
// directory). The current drive is C and every drive's current directory
// is its root.
#pragma once

#include <string>

// The drive used by names without a drive.
inline constexpr char kCurrentDrive = 'C';

// Reads the working directory and VN_DRIVE_A to VN_DRIVE_Z into the map,
// replacing what it held. Called once at start-up.
void load_drive_map();

// The host directory of drive `letter` (either case), without a trailing
// slash except for "/". Raises 76 when `letter` is no letter, is not mapped,
// or its directory does not exist (checked through the file host); a drive
// failure reported by that check raises its own number (71, 72, 57).
const std::string& drive_directory(char letter);

// The directory mapped to `letter` (either case), or nullptr when unmapped
// or not a letter. Does not touch the host.
const std::string* mapped_directory(char letter);

// Makes `fd`, an open descriptor of drive `letter`'s directory, the
// drive's base: every later name on the drive is placed relative to it
// (files/file_names.h), so that the directory opened once is the directory
// every file operation meets, whatever is later renamed or linked into
// its path. The caller keeps the descriptor open and gives the base up
// (-1) before closing it.
void set_drive_base(char letter, int fd);

// The base descriptor of drive `letter`, or -1 when it has none.
int drive_base(char letter);

// Test hook: maps `letter` to `directory` (used as given; empty unmaps),
// without a base.
void set_drive_directory(char letter, std::string directory);

// Test hook: unmaps every letter and forgets every base.
void clear_drive_map();
