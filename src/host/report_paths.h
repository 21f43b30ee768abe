// Finding what a report's FILE names: the path walked one part at a time
// from held directory descriptors, each symbolic link read and followed by
// this program, so that what is checked is what is later written.
//
// At every link walked, the rule the kernel keeps for sticky world-writable
// directories (as /tmp) holds whatever the system's settings say: a link in
// such a directory is followed only when it belongs to the user running vn
// or to the directory's owner. The links of /proc/PID/fd (/dev/stdout,
// `>(jq .)`) lead to a pipe or a terminal by the kernel's own walk.
#pragma once

#include <sys/stat.h>

#include <string>

struct ReportPath {
  int directory = -1;          // the directory the last name is in, held (O_PATH)
  struct stat directory_st {};
  std::string directory_text;  // its name as the messages show it ("." for the working one)
  std::string name;            // the last name in `directory`; empty when a link of /proc led to `object`
  std::string text;            // the whole name, links followed, as the messages show it
  int object = -1;             // what the name holds, held (O_PATH); -1 for a free name
  struct stat object_st {};
};

// Walks `path` (not "-", not ending in "/"). Returns empty, or why no
// report can go there as a short phrase ("no directory /x: No such file or
// directory", "/x is not a directory", "cannot follow /tmp/r.json: another
// user's link in a sticky directory"); on a problem nothing is held.
std::string walk_report_path(const std::string& path, ReportPath& found);

// Closes what `found` holds.
void release_report_path(ReportPath& found);

// True when `directory` is sticky (others may not remove or replace what is
// not theirs) and `owner` is neither the user running vn nor the
// directory's owner.
bool foreign_in_sticky_directory(const struct stat& directory, uid_t owner);
