#include "files/file_deletion.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "base/break_check.h"
#include "base/error_number.h"
#include "files/channel_state.h"
#include "files/drive_lock.h"
#include "files/drive_map.h"
#include "files/file_host.h"
#include "files/file_names.h"
#include "files/host_errors.h"
#include "files/own_files.h"

using channel_detail::is_open_anywhere;

namespace {

// Deletes one host file, `path` relative to `name`'s base, raising the
// number of a refusal.
void delete_host_file(const FileName& name, const std::string& path, bool missing_is_error) {
  FileHost& host = file_host();
  const int result = host.unlink(name.base, path.c_str());
  if (result == 0) return;
  const int failure = -result;
  ErrorNumber number = error::kFileNotFound;
  if (failure == ENOENT) {
    if (host.check_directory(name.base, name.directory_from_base.c_str()) != 0) {
      number = error::kPathNotFound;
    } else if (!missing_is_error) {
      return;  // gone meanwhile
    }
  } else {
    number = delete_error(failure);
  }
  raise_error(number, "delete_file", failure_cause("deleting", name.dos_name, failure));
}

void delete_matches(const FileName& name) {
  std::vector<std::string> names;
  const int result =
      file_host().list_directory(name.base, name.directory_from_base.c_str(), names);
  if (result < 0) raise_error(listing_error(-result), "delete_file");
  std::erase_if(names, [&name](const std::string& entry) {
    return !is_dos_file_name(entry) || !matches_pattern(name.last_part, entry);
  });
  if (names.empty()) raise_error(error::kFileNotFound, "delete_file");
  std::sort(names.begin(), names.end());
  const std::string prefix =
      name.dos_name.substr(0, name.dos_name.size() - name.last_part.size());
  const std::string& directory = name.directory_from_base;
  for (const std::string& entry : names) {
    if (is_open_anywhere(prefix + entry)) {
      raise_error(error::kFileAlreadyOpen, "delete_file");
    }
    forget_made_file(prefix + entry);
    const std::string path = directory == "." ? entry
                             : directory.back() == '/' ? directory + entry
                                                       : directory + "/" + entry;
    delete_host_file(name, path, false);
  }
}

// 70 when another run holds the file at `name` through the test file's
// own lock; 0 otherwise, and when it cannot be opened to ask.
ErrorNumber held_by_another_run(const FileName& name) {
  FileHost& host = file_host();
  const int fd = host.open(name.base, name.path_from_base.c_str(),
                           O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return 0;
  FileFacts facts;
  ErrorNumber refusal = host.file_facts(fd, facts) == 0 ? refusal_of(facts) : 0;
  if (refusal == 0) refusal = guard_conflict(fd);
  host.close(fd);
  return refusal;
}

}  // namespace

void delete_file(std::string_view name) {
  check_break();
  FileName file = normalise_name(name, NameUse::kDelete);
  place_on_host(file);
  if (file.is_pattern) {
    delete_matches(file);
    return;
  }
  if (is_open_anywhere(file.dos_name)) {
    raise_error(error::kFileAlreadyOpen, "delete_file");
  }
  forget_made_file(file.dos_name);
  delete_host_file(file, file.path_from_base, true);
}

void remove_leftover_file(std::string_view name) {
  check_break();
  constexpr const char* kWhere = "remove_leftover_file";
  // What is wrong with a name or a drive is for the opening to report, in
  // the order of its checks: only a name on a drive held open is looked at.
  if (name.size() < 2 || name[1] != ':' || drive_base(name[0]) < 0) return;
  FileName file = normalise_name(name, NameUse::kOpen);
  place_on_host(file);
  FileHost& host = file_host();
  FileFacts facts;
  // Nothing at the name, or nothing to be seen: the opening will tell.
  if (host.entry_facts(file.base, file.path_from_base.c_str(), facts) < 0) return;
  if (const ErrorNumber refusal = refusal_of(facts)) {
    raise_error(refusal, kWhere, refusal_cause(facts, file.dos_name));
  }
  if (drive_guard().kind == GuardKind::kTestFileLock) {
    if (const ErrorNumber held = held_by_another_run(file)) {
      raise_error(held, kWhere,
                  std::string("drive ") + file.drive + " is being tested by another run of vn");
    }
  }
  const int result = host.unlink(file.base, file.path_from_base.c_str());
  if (result < 0 && result != -ENOENT) {
    raise_error(delete_error(-result), kWhere, failure_cause("deleting", file.dos_name, -result));
  }
}
