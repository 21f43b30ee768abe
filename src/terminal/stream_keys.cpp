#include "terminal/stream_keys.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "base/break_check.h"
#include "console/key_source.h"

namespace {

class StreamKeys final : public KeySource {
 public:
  explicit StreamKeys(int fd) : fd_(fd) {}

  bool is_terminal() const override { return false; }

  std::string take_key() override {
    if (ended_ || !readable(0)) return {};
    char byte;
    if (!read_byte(byte)) return {};
    return std::string(1, byte);
  }

  bool wait_for_input(int timeout_ms) override {
    if (ended_) return false;
    readable(timeout_ms);
    return !ended_;
  }

  void discard_keys() override {
    char byte;
    while (!ended_ && readable(0) && read_byte(byte)) {
    }
  }

  bool read_line(std::string& line) override {
    line.clear();
    char byte;
    bool ended_by_lf = false;
    while (next_byte(byte)) {
      if (byte == '\n') {
        ended_by_lf = true;
        break;
      }
      // One byte past the limit is kept, so that a CR there is still seen
      // as the CR before the LF.
      if (line.size() <= kLineLimit) line.push_back(byte);
    }
    if (ended_by_lf && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineLimit) line.resize(kLineLimit);
    return ended_by_lf;
  }

 private:
  // True when a byte (or the end of input) is waiting; notes a closed input.
  bool readable(int timeout_ms) {
    pollfd entry{fd_, POLLIN, 0};
    const int ready = ::poll(&entry, 1, timeout_ms);
    if (ready <= 0) return false;  // nothing yet, or a signal woke us
    if (entry.revents & POLLNVAL) {
      ended_ = true;
      return false;
    }
    return true;
  }

  // Reads one byte; false (and ended) at the end of input or on a failure.
  bool read_byte(char& byte) {
    if (ended_) return false;
    for (;;) {
      const ssize_t got = ::read(fd_, &byte, 1);
      if (got == 1) return true;
      if (got < 0 && errno == EINTR) continue;
      ended_ = true;
      return false;
    }
  }

  // Waits for the next byte, acting on a break while it waits.
  bool next_byte(char& byte) {
    while (!ended_ && !readable(-1)) check_break();
    return read_byte(byte);
  }

  int fd_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<KeySource> make_stream_keys(int fd) { return std::make_unique<StreamKeys>(fd); }
