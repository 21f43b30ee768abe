#include "host/report_paths.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Links followed for one name, as the system allows.
constexpr int kMostLinks = 40;

std::string error_text(int number) { return std::strerror(number); }

void close_quietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// `name` in the directory shown as `directory` ("" for the working one).
std::string join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::string shown(const std::string& directory) { return directory.empty() ? "." : directory; }

// The names between the slashes of `text`; a final slash stands for ".".
std::vector<std::string> parts_of(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t slash = std::min(text.find('/', start), text.size());
    if (slash > start) parts.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  if (parts.empty() || text.back() == '/') parts.emplace_back(".");
  return parts;
}

// The directory the walk stands in.
struct Walk {
  int directory = -1;
  struct stat directory_st {};
  std::string text;  // "" for the working directory
  int links = 0;
};

// Makes `fd` (a directory, held) the walk's directory, shown as `text`.
bool enter(Walk& walk, int fd, const std::string& text) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int failure = errno;
    ::close(fd);
    errno = failure;
    return false;
  }
  close_quietly(walk.directory);
  walk.directory = fd;
  walk.directory_st = st;
  walk.text = text;
  return true;
}

bool on_proc(int directory) {
  struct statfs fs {};
  return ::fstatfs(directory, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// The text of the link held by `fd` (opened with O_PATH | O_NOFOLLOW).
bool read_link(int fd, std::string& target) {
  target.assign(PATH_MAX, '\0');
  const ssize_t length = ::readlinkat(fd, "", target.data(), target.size());
  if (length <= 0) {
    if (length == 0) errno = ENOENT;
    return false;
  }
  target.resize(static_cast<std::size_t>(length));
  return true;
}

// What one name in the walk's directory turned out to be.
enum class Met { kFree, kObject, kFollowed, kProblem };

struct Meeting {
  Met met = Met::kProblem;
  int fd = -1;  // kObject: the object, held (O_PATH)
  struct stat st {};
  std::string link;     // kFollowed by text: the link's target, walked next
  std::string problem;  // kProblem
  bool by_kernel = false;  // kObject reached through a link of /proc
};

// A free name, or a name that cannot be looked at: the Meeting for errno
// `failure`.
Meeting unmet(int failure) {
  Meeting meeting;
  meeting.met = failure == ENOENT ? Met::kFree : Met::kProblem;
  meeting.problem = error_text(failure);
  return meeting;
}

// A link of /proc, followed by the kernel: its target may be no name at
// all ("pipe:[123]"). A directory is entered; a regular file is walked to
// by the name the link gives, so that it is replaced in its own directory;
// anything else (a pipe, a terminal) is the object itself.
Meeting meet_in_proc(Walk& walk, const std::string& name, int link_fd) {
  std::string target;
  const bool named = read_link(link_fd, target) && target.front() == '/';
  ::close(link_fd);
  Meeting meeting;
  int fd = ::openat(walk.directory, name.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0 || ::fstat(fd, &meeting.st) != 0) {
    const int failure = errno;
    close_quietly(fd);
    return unmet(failure);
  }
  if (S_ISDIR(meeting.st.st_mode)) {
    if (!enter(walk, fd, join(walk.text, name))) return unmet(errno);
    meeting.met = Met::kFollowed;
    meeting.link = ".";
  } else if (S_ISREG(meeting.st.st_mode) && named) {
    ::close(fd);
    meeting.met = Met::kFollowed;
    meeting.link = target;
  } else {
    meeting.met = Met::kObject;
    meeting.fd = fd;
    meeting.by_kernel = true;
  }
  return meeting;
}

// Meets `name` in the walk's directory: a free name, an object, or a link
// followed. A link in a sticky world-writable directory that belongs to
// neither the user nor the directory's owner is refused.
Meeting meet(Walk& walk, const std::string& name) {
  Meeting meeting;
  const std::string text = join(walk.text, name);
  int fd = ::openat(walk.directory, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || ::fstat(fd, &meeting.st) != 0) {
    const int failure = errno;
    close_quietly(fd);
    return unmet(failure);
  }
  if (!S_ISLNK(meeting.st.st_mode)) {
    meeting.met = Met::kObject;
    meeting.fd = fd;
    return meeting;
  }
  const struct stat& link = meeting.st;
  if (++walk.links > kMostLinks) {
    ::close(fd);
    meeting.problem = "cannot follow " + text + ": " + error_text(ELOOP);
    return meeting;
  }
  const mode_t shared = S_ISVTX | S_IWOTH;
  if ((walk.directory_st.st_mode & shared) == shared && link.st_uid != ::geteuid() &&
      link.st_uid != walk.directory_st.st_uid) {
    ::close(fd);
    meeting.problem = "cannot follow " + text + ": another user's link in a sticky directory";
    return meeting;
  }
  if (on_proc(walk.directory)) return meet_in_proc(walk, name, fd);
  const bool read = read_link(fd, meeting.link);
  const int failure = errno;
  ::close(fd);
  meeting.met = read ? Met::kFollowed : Met::kProblem;
  if (!read) meeting.problem = error_text(failure);
  return meeting;
}

}  // namespace

bool foreign_in_sticky_directory(const struct stat& directory, uid_t owner) {
  return (directory.st_mode & S_ISVTX) != 0 && owner != ::geteuid() && owner != directory.st_uid;
}

std::string walk_report_path(const std::string& path, ReportPath& found) {
  found = ReportPath{};
  Walk walk;
  std::string rest = path;
  std::string problem;
  const auto start = [&walk](const char* where, const std::string& text) {
    const int fd = ::open(where, O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 && enter(walk, fd, text);
  };
  if (!start(".", "")) problem = "cannot write in .: " + error_text(errno);
  while (problem.empty()) {
    if (rest.front() == '/' && !start("/", "/")) {
      problem = "no directory /: " + error_text(errno);
      break;
    }
    std::vector<std::string> parts = parts_of(rest);
    const std::string last = parts.back();
    parts.pop_back();
    // The messages name the directory part as a whole.
    std::string whole = walk.text;
    for (const std::string& part : parts) whole = join(whole, part);
    rest.clear();
    for (std::size_t i = 0; i < parts.size() && problem.empty() && rest.empty(); ++i) {
      Meeting meeting = meet(walk, parts[i]);
      if (meeting.met == Met::kObject && S_ISDIR(meeting.st.st_mode)) {
        if (!enter(walk, meeting.fd, join(walk.text, parts[i]))) {
          problem = "no directory " + shown(whole) + ": " + error_text(errno);
        }
      } else if (meeting.met == Met::kFollowed) {
        // The link's target, then the names after the link.
        rest = meeting.link;
        for (std::size_t after = i + 1; after < parts.size(); ++after) rest += "/" + parts[after];
        rest += "/" + last;
      } else if (meeting.met == Met::kObject) {
        ::close(meeting.fd);
        problem = i + 1 == parts.size() ? shown(whole) + " is not a directory"
                                        : "no directory " + shown(whole) + ": " + error_text(ENOTDIR);
      } else if (meeting.problem.rfind("cannot follow ", 0) == 0) {
        problem = meeting.problem;
      } else {
        problem = "no directory " + shown(whole) + ": " +
                  (meeting.met == Met::kFree ? error_text(ENOENT) : meeting.problem);
      }
    }
    if (!problem.empty() || !rest.empty()) continue;
    Meeting meeting = meet(walk, last);
    if (meeting.met == Met::kFollowed) {
      rest = meeting.link;
      continue;
    }
    if (meeting.met == Met::kProblem) {
      problem = meeting.problem.rfind("cannot follow ", 0) == 0
                    ? meeting.problem
                    : "cannot write in " + shown(walk.text) + ": " + meeting.problem;
      break;
    }
    found.directory = walk.directory;
    found.directory_st = walk.directory_st;
    found.directory_text = shown(walk.text);
    found.text = join(walk.text, last);
    found.object = meeting.fd;
    found.object_st = meeting.st;
    // A /proc link followed by the kernel leaves no name to write by.
    found.name = meeting.by_kernel ? "" : last;
    return "";
  }
  close_quietly(walk.directory);
  return problem;
}

void release_report_path(ReportPath& found) {
  close_quietly(found.object);
  close_quietly(found.directory);
}
