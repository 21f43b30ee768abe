// Deleting files by name or by pattern, and clearing the name of a file a
// run is about to make.
#pragma once

#include <string_view>

// Deletes the named file, or every file a pattern matches (only names in
// upper-case 8.3 form are seen). Removes a link itself, never its target.
// 53 when nothing matches, 55 for a file open on a channel.
void delete_file(std::string_view name);

// Removes a file left at `name` ("X:" and a name without a pattern) by an
// earlier run, so that the next opening makes the file anew: one look at
// the name, and nothing more when it is free. Only names on a drive with a
// base (files/drive_map.h, the drive whose guard the run holds) are looked
// at; any other name is left to the opening, which reports what is wrong. Only a file the program may use
// (files/own_files.h) is removed; anything else raises 75 or 70 and is
// left as it is, and so is a file that another run holds (70) where the
// test file's own lock is the guard (files/drive_lock.h).
void remove_leftover_file(std::string_view name);
