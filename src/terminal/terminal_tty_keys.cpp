/*
 * Reads keys straight from standard input through termios, without curses. Bytes collect in
 * pending_, and take_key cuts one key from its front, waiting briefly for more when an escape
 * sequence or UTF-8 character is incomplete. The terminal moves between the saved modes, a key
 * mode without line editing or echo, and a line mode used while read_line runs. The saved modes
 * are also registered for crash repair until finish() has put them back.
 */
#include "terminal/terminal_tty_keys.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>

#include "base/break_check.h"
#include "clock/monotonic_clock.h"
#include "console/cp437.h"
#include "console/key_source.h"
#include "terminal/terminal_key_codes.h"
#include "terminal/terminal_restore.h"
#include "host/waits.h"

namespace {

// A lone ESC could begin a longer sequence, so the Esc key is reported only after about this long
// with nothing following.
constexpr int kSequenceWaitMs = 50;

// The number of bytes of the UTF-8 character that starts with `lead`.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Turns typed bytes into code page 437 codes; characters without one are
// dropped.
std::string cp437_from_typed(const std::string& bytes, bool utf8) {
  std::string codes;
  std::mbstate_t state{};
  for (std::size_t i = 0; i < bytes.size();) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      codes.push_back(static_cast<char>(byte));
      ++i;
      continue;
    }
    char32_t character = byte;  // outside UTF-8: taken as Latin-1
    std::size_t length = 1;
    if (utf8) {
      wchar_t wide = 0;
      std::size_t used = std::mbrtowc(&wide, bytes.data() + i, bytes.size() - i, &state);
      // Invalid, cut-off and null results all reset the decoder and skip a single byte, so
      // decoding resumes at the next one.
      if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) || used == 0) {
        state = std::mbstate_t{};
        character = 0;
      } else {
        character = static_cast<char32_t>(wide);
        length = used;
      }
    }
    std::uint8_t code = cp437_from_unicode(character);
    if (code != 0) codes.push_back(static_cast<char>(code));
    i += length;
  }
  return codes;
}

class TtyKeys final : public KeySource {
 public:
  explicit TtyKeys(const termios& saved) : saved_(saved) {
    utf8_ = locale_is_utf8();
    keys_mode_ = saved_;
    keys_mode_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
    // With these translations off, Enter arrives as 13, the code that the key text uses, and not
    // as 10.
    keys_mode_.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    // Zero in both makes read() return at once when nothing waits; read_waiting depends on this to
    // end its loop.
    keys_mode_.c_cc[VMIN] = 0;
    keys_mode_.c_cc[VTIME] = 0;
    line_mode_ = saved_;
    line_mode_.c_lflag |= ICANON | ECHO;
    // Registered before the modes change, so a crash straight afterwards still finds the saved
    // ones.
    terminal_restore_register(kRestoreKeysSlot, STDIN_FILENO, saved_, {});
    set_modes(keys_mode_);
  }

  ~TtyKeys() override { finish(); }

  bool is_terminal() const override { return true; }

  std::string take_key() override {
    if (finished_) return {};
    read_waiting();
    if (pending_.empty()) return {};
    unsigned char lead = static_cast<unsigned char>(pending_[0]);
    if (lead == 0x1B) return take_escape_sequence();
    if (lead >= 0x80) return take_character();
    pending_.erase(0, 1);
    if (lead == 127 || lead == 8) return "\b";
    if (lead == 0) return std::string{'\0', '\3'};
    return std::string(1, static_cast<char>(lead));
  }

  bool wait_for_input(int timeout_ms) override {
    // poll() sees only what the kernel holds, so bytes already moved into pending_ must be checked
    // first.
    if (!pending_.empty()) return true;
    return wait_for_fd_input(STDIN_FILENO, timeout_ms);
  }

  void discard_keys() override {
    tcflush(STDIN_FILENO, TCIFLUSH);
    pending_.clear();
  }

  bool read_line(std::string& line) override {
    set_modes(line_mode_);
    std::string bytes;
    // Bytes read earlier in key mode become the start of the line.
    bytes.swap(pending_);
    bool ended = false;
    while (!ended) {
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (poll(&input, 1, -1) < 0) {
        if (errno != EINTR) break;
        check_break();
        continue;
      }
      char buffer[512];
      ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      const char* end = static_cast<const char*>(std::memchr(buffer, '\n', static_cast<std::size_t>(count)));
      std::size_t used = end ? static_cast<std::size_t>(end - buffer) : static_cast<std::size_t>(count);
      // A UTF-8 character takes at most 4 bytes, so this bound still leaves room for a full line.
      // Anything beyond it is read up to the newline and dropped, so that it does not turn up
      // later as keys.
      if (bytes.size() < 4 * kLineLimit + 4) bytes.append(buffer, used);
      ended = end != nullptr;
    }
    set_modes(keys_mode_);
    if (ended && !bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    line = cp437_from_typed(bytes, utf8_);
    if (line.size() > kLineLimit) line.resize(kLineLimit);
    // End of input or a read error gives false, though `line` then holds whatever arrived before
    // it.
    return ended;
  }

  void suspend() override {
    if (!finished_) set_modes(saved_);
  }
  void resume() override {
    if (!finished_) set_modes(keys_mode_);
  }

  void finish() override {
    // Makes a second call do nothing, so the destructor may follow an explicit finish().
    if (finished_) return;
    finished_ = true;
    set_modes(saved_);
    // Cleared only after the modes are back, so a crash in between is still repaired.
    terminal_restore_clear(kRestoreKeysSlot);
  }

 private:
  static void set_modes(const termios& modes) { tcsetattr(STDIN_FILENO, TCSANOW, &modes); }

  // Appends whatever the terminal holds, without waiting.
  void read_waiting() {
    char buffer[256];
    for (;;) {
      ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return;
      pending_.append(buffer, static_cast<std::size_t>(count));
      // A short read means the terminal had no more to give, which saves another call.
      if (static_cast<std::size_t>(count) < sizeof buffer) return;
    }
  }

  // Reads more until `complete` says enough or the sequence wait runs out.
  template <typename Complete>
  void gather(Complete complete) {
    // The deadline is fixed once and each poll gets what is left of it (20 ms after 30 have
    // passed), so bytes trickling in cannot prolong the wait.
    long long deadline = monotonic_milliseconds() + kSequenceWaitMs;
    while (!complete()) {
      long long left = deadline - monotonic_milliseconds();
      if (left <= 0) return;
      pollfd input{STDIN_FILENO, POLLIN, 0};
      int ready = poll(&input, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || !(input.revents & POLLIN)) return;
      std::size_t before = pending_.size();
      read_waiting();
      // Input reported as ready that yields no bytes, as at end of file, would otherwise spin here
      // until the deadline.
      if (pending_.size() == before) return;
    }
  }

  // ESC and what came with it: a function or cursor key's sequence, or Alt
  // and a character (a UTF-8 one whole), as one key.
  std::string take_escape_sequence() {
    gather([this] { return escape_sequence_length(pending_) != 0; });
    std::size_t length = escape_sequence_length(pending_);
    if (length == 0) {
      // The sequence wait ran out: take what came, but two ESCs are two keys.
      length = pending_.size() >= 2 && pending_[1] == '\033' ? 1 : pending_.size();
    }
    // The length 2 covers ESC and only the first byte of a UTF-8 character. For Alt+é (ESC C3 A9)
    // the character needs 2 bytes, so 3 are taken; otherwise A9 would arrive as a key of its own.
    if (length == 2 && utf8_ && static_cast<unsigned char>(pending_[1]) >= 0xC0) {
      std::size_t character = utf8_length(static_cast<unsigned char>(pending_[1]));
      gather([this, character] { return pending_.size() >= 1 + character; });
      std::size_t taken = std::min(pending_.size(), 1 + character);
      pending_.erase(0, taken);
      return std::string(2, '\0');  // Alt with no letter or digit key
    }
    std::string key = console_key_from_sequence(std::string_view(pending_).substr(0, length));
    pending_.erase(0, length);
    return key;
  }

  // One typed character; one that code page 437 lacks (a euro sign) is
  // still a key: code 0 and scan code 0.
  std::string take_character() {
    std::size_t length = utf8_ ? utf8_length(static_cast<unsigned char>(pending_[0])) : 1;
    gather([this, length] { return pending_.size() >= length; });
    // If the rest never came, the partial character is used up as it stands, so pending_ always
    // shrinks and the next key can be reached.
    if (length > pending_.size()) length = pending_.size();
    std::string codes = cp437_from_typed(pending_.substr(0, length), utf8_);
    pending_.erase(0, length);
    if (codes.empty()) return std::string(2, '\0');
    return codes;
  }

  termios saved_;
  termios keys_mode_{};
  termios line_mode_{};
  bool utf8_ = false;
  bool finished_ = false;
  std::string pending_;  // bytes read from the terminal, not yet handed over
};

}  // namespace

std::unique_ptr<KeySource> make_tty_keys() {
  termios saved{};
  // tcgetattr must succeed, since every other mode is derived from the saved one.
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return nullptr;
  return std::make_unique<TtyKeys>(saved);
}
