// The channel files and the system's page cache: how they are opened
// (written through, and for random access without read-ahead), and, for
// the readings and the eviction around each timed test, the share of a
// file's pages the cache holds and the dropping of them. Nothing here runs
// inside a timed span: the opens take the options once each.
#pragma once

#include <optional>
#include <string_view>

struct CacheOptions {
  bool write_through = false;  // every open with O_DSYNC
  bool no_read_ahead = false;  // each random-access open advised POSIX_FADV_RANDOM
};

// The options of every later open; both off until set.
void set_cache_options(const CacheOptions& options);
const CacheOptions& cache_options();

// Writes out file `name`'s data and drops its cached pages, through the
// descriptor of the channel it is open on, else through one of its own
// opened read-only for the call and closed after it. Advice: a file system
// may keep the pages (tmpfs keeps all). Does nothing when the file is
// missing or is not one the program may use (files/own_files.h). Line
// output still in a channel's buffer is not written. Raises nothing.
void drop_cached_pages(std::string_view name);

// The share (0 to 1) of file `name`'s pages that the page cache holds, read
// as drop_cached_pages reaches the file; nullopt when it is missing, empty,
// not one the program may use, or cannot be mapped for reading. Raises
// nothing.
std::optional<double> cached_share(std::string_view name);
