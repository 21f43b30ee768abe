/*
 * Decides whether the program may use a file, and remembers the one file it made by device and
 * inode. note_made_file fills a single record that refusal_of consults through is_made_file and
 * remove_made_file uses at the end. The identity counts, not the name, since another file can come
 * to stand at the same name.
 */
#include "files/own_files.h"

#include <sys/stat.h>

#include "files/file_host.h"

namespace {

struct MadeFile {
  bool known = false;
  std::string dos_name;
  int base = AT_FDCWD;
  std::string path_from_base;
  dev_t device = 0;
  ino_t inode = 0;
};

// Only `known` is cleared on forgetting, so the other fields may be stale and count only while it
// is true. A new note replaces the earlier one.
MadeFile made;

}  // namespace

ErrorNumber refusal_of(const FileFacts& facts) {
  if (facts.type != S_IFREG) return error::kPathFileAccessError;
  // A second name makes even the file made here another's to reach.
  if (facts.links != 1) return error::kPermissionDenied;
  // Comes before the owner test, so the made file passes even when owned_by_user is false.
  if (is_made_file(facts)) return 0;
  if (!facts.owned_by_user) return error::kPermissionDenied;
  return 0;
}

std::string refusal_cause(const FileFacts& facts, const std::string& dos_name) {
  switch (refusal_of(facts)) {
    case 0: return "";
    case error::kPathFileAccessError:
      if (facts.type == S_IFDIR) return dos_name + " is a directory";
      if (facts.type == S_IFLNK) return dos_name + " is a symbolic link";
      return dos_name + " is not a regular file";
    default:
      // Tests the links first, as refusal_of does: a file with two names and another owner is
      // reported as a hard link.
      return dos_name + (facts.links != 1 ? " has a second name (a hard link)"
                                          : " belongs to another user");
  }
}

void note_made_file(const FileName& name, const FileFacts& facts) {
  made.known = true;
  made.dos_name = name.dos_name;
  // The descriptor is copied, not owned: nothing here closes it.
  made.base = name.base;
  made.path_from_base = name.path_from_base;
  made.device = facts.device;
  made.inode = facts.inode;
}

bool is_made_file(const FileFacts& facts) {
  return made.known && facts.device == made.device && facts.inode == made.inode;
}

void forget_made_file(const std::string& dos_name) {
  if (made.known && made.dos_name == dos_name) made.known = false;
}

void forget_any_made_file() { made.known = false; }

void remove_made_file() {
  if (!made.known) return;
  FileHost& host = file_host();
  FileFacts facts;
  const char* path = made.path_from_base.c_str();
  // Looks the name up afresh, so a different file now standing there is left alone.
  if (host.entry_facts(made.base, path, facts) == 0 && is_made_file(facts)) {
    host.unlink(made.base, path);
  }
  made.known = false;
}
