/*
 * Gathers a file's bytes in chunks until read() returns 0, so a pipe and a regular file share one
 * loop.
 */
#include "host/whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/break_check.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

std::string read_whole_file(const std::string& path, std::string& text) {
  text.clear();
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR && !ending_signal_arrived());
  if (fd < 0) return std::strerror(errno);
  const std::string too_large = "larger than " + std::to_string(kWholeFileLimit >> 20) + " MiB";
  // A regular file is refused by its size before it is read, and read into
  // room made at once (a pipe's text grows as it comes).
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    if (static_cast<std::uint64_t>(status.st_size) > kWholeFileLimit) {
      ::close(fd);
      return too_large;
    }
    // The extra chunk lets the last read, which only finds the end, resize without reallocating:
    // 100 bytes need room for 100 + 65536.
    text.reserve(static_cast<std::size_t>(status.st_size) + kChunk);
  }
  std::string problem;
  for (;;) {
    // Catches pipes and files that grow while read; exactly 64 MiB still passes.
    if (text.size() > kWholeFileLimit) {
      problem = too_large;
      break;
    }
    const std::size_t had = text.size();
    text.resize(had + kChunk);
    const ssize_t got = ::read(fd, text.data() + had, kChunk);
    if (got < 0 && errno == EINTR && !ending_signal_arrived()) {
      // Drops the unfilled chunk, whose zero bytes would otherwise stay in the text.
      text.resize(had);
      continue;
    }
    if (got < 0) problem = std::strerror(errno);
    text.resize(had + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got <= 0) break;
  }
  ::close(fd);
  // A failure midway hands back no partial text.
  if (!problem.empty()) text.clear();
  return problem;
}
