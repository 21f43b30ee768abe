#include "files/file_deletion.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "base/break_check.h"
#include "base/error_number.h"
#include "files/channel_state.h"
#include "files/file_host.h"
#include "files/file_names.h"
#include "files/host_errors.h"

using channel_detail::is_open_anywhere;

namespace {

// Deletes one host file, raising the number of a refusal.
void delete_host_file(const std::string& path, const std::string& directory,
                      bool missing_is_error) {
  FileHost& host = file_host();
  const int result = host.unlink(path.c_str());
  if (result == 0) return;
  const int failure = -result;
  ErrorNumber number = error::kFileNotFound;
  if (failure == ENOENT) {
    if (host.check_directory(directory.c_str()) != 0) {
      number = error::kPathNotFound;
    } else if (!missing_is_error) {
      return;  // gone meanwhile
    }
  } else {
    number = delete_error(failure);
  }
  raise_error(number, "delete_file");
}

void delete_matches(const FileName& name) {
  std::vector<std::string> names;
  const int result =
      file_host().list_directory(name.host_directory.c_str(), names);
  if (result < 0) raise_error(listing_error(-result), "delete_file");
  std::erase_if(names, [&name](const std::string& entry) {
    return !is_dos_file_name(entry) || !matches_pattern(name.last_part, entry);
  });
  if (names.empty()) raise_error(error::kFileNotFound, "delete_file");
  std::sort(names.begin(), names.end());
  const std::string prefix =
      name.dos_name.substr(0, name.dos_name.size() - name.last_part.size());
  const std::string& directory = name.host_directory;
  for (const std::string& entry : names) {
    if (is_open_anywhere(prefix + entry)) {
      raise_error(error::kFileAlreadyOpen, "delete_file");
    }
    const std::string path =
        directory.back() == '/' ? directory + entry : directory + "/" + entry;
    delete_host_file(path, directory, false);
  }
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
  delete_host_file(file.host_path, file.host_directory, true);
}
