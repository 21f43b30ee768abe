#include "host/report_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/write_fully.h"

namespace {

// Links followed to find the file a report replaces, as the system allows.
constexpr int kMostLinks = 40;

// The directory part of `path`: "." for a bare name, "/" for a file in the root.
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string last_part_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string error_text(int number) { return number != 0 ? std::strerror(number) : "failed"; }

// The name that `path` finally stands for, its symbolic links followed
// (the last one may point to a name that is free); empty with `failure`
// set when the links go round.
std::string final_name(const std::string& path, int& failure) {
  std::string current = path;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length <= 0) return current;
    target.resize(static_cast<std::size_t>(length));
    current = target.front() == '/' ? target : directory_of(current) + "/" + target;
  }
  failure = ELOOP;
  return "";
}

// True when the regular file `st` describes is where standard output goes.
bool is_standard_output(const struct stat& st) {
  struct stat out {};
  return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && out.st_dev == st.st_dev &&
         out.st_ino == st.st_ino;
}

// Six letters or digits, different from run to run.
std::string random_suffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) ^
                             (static_cast<unsigned long long>(::getpid()) << 20);
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
    }
  }
  std::string suffix;
  for (const unsigned char byte : bytes) suffix += kLetters[byte % (sizeof kLetters - 1)];
  return suffix;
}

// Makes the temporary file of `file` in its held directory, readable by
// its owner alone while it is empty: "." and FILE's name and six random
// characters, or a short name of its own where that would be too long.
// 0, or the errno.
int make_temporary(ReportFile& file, std::size_t longest) {
  const std::string stem = file.name.size() + 8 <= longest ? "." + file.name + "." : ".vn-report.";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = stem + random_suffix();
    int fd;
    do {
      fd = ::openat(file.directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      file.temporary = name;
      file.temporary_fd = fd;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Why the directory `directory` takes no report, or empty.
std::string directory_problem(const std::string& directory, struct stat& st) {
  if (::stat(directory.c_str(), &st) != 0) {
    return "no directory " + directory + ": " + error_text(errno);
  }
  if (!S_ISDIR(st.st_mode)) return directory + " is not a directory";
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    return "cannot write in " + directory + ": " + error_text(errno);
  }
  return "";
}

// In a sticky directory (as /tmp), only the owner of a file or of the
// directory may replace the file; root may replace any.
bool may_replace(const struct stat& directory, const struct stat& existing) {
  const uid_t user = ::geteuid();
  return (directory.st_mode & S_ISVTX) == 0 || user == 0 || existing.st_uid == user ||
         directory.st_uid == user;
}

// The mode the report gets: that of the file it replaces, else 0666 less
// the umask.
mode_t report_mode(const ReportFile& file) {
  struct stat st {};
  if (::fstatat(file.directory, file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(st.st_mode)) {
    return st.st_mode & 07777;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void close_quietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::string write_device(const ReportFile& file, std::string_view text) {
  int fd;
  do {
    fd = ::open(file.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return error_text(errno);
  errno = 0;
  bool written = write_fully(fd, text.data(), text.size());
  int failure = errno;
  if (::close(fd) != 0 && written && errno != EINTR) {
    written = false;
    failure = errno;
  }
  return written ? "" : error_text(failure);
}

// True when the temporary file's name still holds the file made for it.
bool temporary_in_place(const ReportFile& file) {
  struct stat made {};
  struct stat named {};
  return ::fstat(file.temporary_fd, &made) == 0 &&
         ::fstatat(file.directory, file.temporary.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         made.st_dev == named.st_dev && made.st_ino == named.st_ino;
}

std::string write_replaced(ReportFile& file, std::string_view text) {
  errno = 0;
  bool written = ::fchmod(file.temporary_fd, report_mode(file)) == 0 &&
                 write_fully(file.temporary_fd, text.data(), text.size()) &&
                 ::fsync(file.temporary_fd) == 0;
  int failure = errno;
  if (written && !temporary_in_place(file)) {
    // Someone moved the temporary file away: what is at its name now is
    // not the report.
    close_quietly(file.temporary_fd);
    close_quietly(file.directory);
    return "the temporary file " + file.temporary + " was replaced";
  }
  if (::close(file.temporary_fd) != 0 && written) {
    written = false;
    failure = errno;
  }
  file.temporary_fd = -1;
  if (written &&
      ::renameat(file.directory, file.temporary.c_str(), file.directory, file.name.c_str()) == 0) {
    close_quietly(file.directory);
    return "";
  }
  if (written) failure = errno;
  ::unlinkat(file.directory, file.temporary.c_str(), 0);
  close_quietly(file.directory);
  return error_text(failure);
}

}  // namespace

std::string prepare_report_file(const std::string& path, ReportFile& file) {
  file = ReportFile{};
  file.shown = path;
  if (path == "-") return "";
  if (path.back() == '/') return path + " is a directory";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return path + " is a directory";
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
      if (::access(path.c_str(), W_OK) != 0) return "cannot write " + path + ": " + error_text(errno);
      file.kind = ReportFile::Kind::kDevice;
      file.target = path;
      return "";
    }
    if (!S_ISREG(st.st_mode)) return path + " is neither a file nor a character device";
    if (is_standard_output(st)) return "";
  }
  int failure = 0;
  file.kind = ReportFile::Kind::kReplaced;
  file.target = final_name(path, failure);
  if (failure != 0) return "cannot follow " + path + ": " + error_text(failure);
  file.name = last_part_of(file.target);
  const std::string directory = directory_of(file.target);
  struct stat directory_st {};
  if (std::string problem = directory_problem(directory, directory_st); !problem.empty()) {
    return problem;
  }
  struct stat existing {};
  if (::lstat(file.target.c_str(), &existing) == 0 && !may_replace(directory_st, existing)) {
    return "cannot replace " + file.target + ": " + error_text(EPERM);
  }
  file.directory = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file.directory < 0) file.directory = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (file.directory < 0) return "cannot write in " + directory + ": " + error_text(errno);
  const long limit = ::fpathconf(file.directory, _PC_NAME_MAX);
  const std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
  const int made = file.name.size() > longest ? ENAMETOOLONG : make_temporary(file, longest);
  if (made != 0) {
    close_quietly(file.directory);
    return "cannot write in " + directory + ": " + error_text(made);
  }
  return "";
}

std::string write_report_file(ReportFile& file, std::string_view text) {
  switch (file.kind) {
    case ReportFile::Kind::kStandardOutput:
      errno = 0;
      return write_fully(STDOUT_FILENO, text.data(), text.size()) ? "" : error_text(errno);
    case ReportFile::Kind::kDevice:
      return write_device(file, text);
    case ReportFile::Kind::kReplaced:
      if (file.temporary_fd < 0) return error_text(EBADF);
      return write_replaced(file, text);
  }
  return "";
}

void discard_report_file(ReportFile& file) {
  if (file.temporary_fd >= 0) {
    if (temporary_in_place(file)) ::unlinkat(file.directory, file.temporary.c_str(), 0);
    close_quietly(file.temporary_fd);
  }
  close_quietly(file.directory);
}
