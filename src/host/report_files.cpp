#include "host/report_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/write_fully.h"

namespace {

// The directory part of `path`: "." for a bare name, "/" for a file in the root.
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string error_text(int number) { return number != 0 ? std::strerror(number) : "failed"; }

}  // namespace

std::string report_file_problem(const std::string& path) {
  if (path == "-") return "";
  struct stat st {};
  if (path.back() == '/' || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
    return path + " is a directory";
  }
  const std::string directory = directory_of(path);
  if (::stat(directory.c_str(), &st) != 0) {
    return "no directory " + directory + ": " + error_text(errno);
  }
  if (!S_ISDIR(st.st_mode)) return directory + " is not a directory";
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    return "cannot write in " + directory + ": " + error_text(errno);
  }
  return "";
}

std::string write_report_file(const std::string& path, std::string_view text) {
  if (path == "-") {
    errno = 0;
    return write_fully(STDOUT_FILENO, text.data(), text.size()) ? "" : error_text(errno);
  }
  const std::string base = path.substr(path.rfind('/') + 1);
  std::string temporary = directory_of(path) + "/." + base + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return error_text(errno);
  // A new file gets the mode the user's umask gives, not mkstemp's 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  errno = 0;
  bool written = ::fchmod(fd, 0666 & ~mask) == 0 && write_fully(fd, text.data(), text.size()) &&
                 ::fsync(fd) == 0;
  int failure = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    failure = errno;
  }
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return "";
  if (written) failure = errno;
  ::unlink(temporary.c_str());
  return error_text(failure);
}
