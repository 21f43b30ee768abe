// Deleting files by name or by pattern.
#pragma once

#include <string_view>

// Deletes the named file, or every file a pattern matches (only names in
// upper-case 8.3 form are seen). Removes a link itself, never its target.
// 53 when nothing matches, 55 for a file open on a channel.
void delete_file(std::string_view name);
