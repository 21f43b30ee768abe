/*
 * Maps drive letters to host directories through two tables indexed 0 to 25: directory texts,
 * where empty means unmapped, and base descriptors, where -1 means none. Loading clears both and
 * fills only the texts; a base is set later, once a caller has opened the directory.
 * mapped_directory reads the table alone, while drive_directory builds on it, asks the file host
 * about the directory and raises on failure.
 */
#include "files/drive_map.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/error_number.h"
#include "files/file_host.h"
#include "files/host_errors.h"

namespace {

std::array<std::string, 26> drive_directories;
// Zero is a valid descriptor, so the slots must start at -1 to read as having no base.
std::array<int, 26> drive_bases = [] {
  std::array<int, 26> none;
  none.fill(-1);
  return none;
}();

// Index 0 to 25 of letter `letter` in either case, or -1.
int drive_index(char letter) {
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  return -1;
}

std::string working_directory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
    // Only ERANGE means the buffer was too small, and it doubles from 4096 to 8192 and on; any
    // other failure gives an empty text.
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

// `directory` made absolute against `base`, without trailing slashes.
std::string absolute_directory(const std::string& directory,
                               const std::string& base) {
  // front() needs a non-empty text, which load_drive_map ensures by skipping empty values. With
  // base "/home/u", "data//" becomes "/home/u/data", while "/" keeps its one slash.
  std::string path =
      directory.front() == '/' ? directory : base + "/" + directory;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

void load_drive_map() {
  clear_drive_map();
  const std::string cwd = working_directory();
  if (!cwd.empty()) drive_directories[kCurrentDrive - 'A'] = cwd;
  std::string variable = "VN_DRIVE_?";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    variable.back() = letter;
    const char* value = std::getenv(variable.c_str());
    if (value == nullptr || *value == '\0') continue;
    // A relative directory needs the working directory to mean anything.
    if (*value != '/' && cwd.empty()) continue;
    // Comes after the working directory was stored, so VN_DRIVE_C replaces it.
    drive_directories[letter - 'A'] = absolute_directory(value, cwd);
  }
}

const std::string* mapped_directory(char letter) {
  const int index = drive_index(letter);
  if (index < 0 || drive_directories[index].empty()) return nullptr;
  return &drive_directories[index];
}

const std::string& drive_directory(char letter) {
  const std::string* directory = mapped_directory(letter);
  if (directory == nullptr) {
    if (drive_index(letter) < 0) {
      raise_error(error::kPathNotFound, "drive_directory",
                  "\"" + std::string(1, letter) + "\" is no drive letter");
    }
    const char upper = static_cast<char>('A' + drive_index(letter));
    raise_error(error::kPathNotFound, "drive_directory",
                std::string("drive ") + upper + " is not mapped to a directory (set VN_DRIVE_" +
                    upper + ")");
  }
  const int failure = file_host().check_directory(AT_FDCWD, directory->c_str());
  if (failure != 0) {
    // A drive that is there but fails (no medium, I/O error) says so;
    // anything else means the directory is missing.
    const ErrorNumber number = drive_condition_error(-failure);
    // A refused permission is raised as 76 too, although it has a number of its own.
    raise_error(number != 0 && number != error::kPermissionDenied
                    ? number
                    : error::kPathNotFound,
                "drive_directory",
                std::string("drive ") + static_cast<char>('A' + drive_index(letter)) +
                    ": the directory " + *directory + ": " + std::strerror(-failure));
  }
  return *directory;
}

void set_drive_base(char letter, int fd) {
  const int index = drive_index(letter);
  if (index >= 0) drive_bases[index] = fd;
}

int drive_base(char letter) {
  const int index = drive_index(letter);
  // set_drive_base accepts an unmapped letter, so the mapping is tested here before a base is
  // given out.
  return index >= 0 && !drive_directories[index].empty() ? drive_bases[index] : -1;
}

void set_drive_directory(char letter, std::string directory) {
  const int index = drive_index(letter);
  if (index < 0) return;
  drive_directories[index] = std::move(directory);
  // The old base belongs to the former directory; it is forgotten, not closed, since the caller
  // owns it.
  drive_bases[index] = -1;
}

void clear_drive_map() {
  for (std::string& directory : drive_directories) directory.clear();
  drive_bases.fill(-1);
}
