#include "terminal/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <unistd.h>

#include <cstring>

#include "base/break_check.h"
#include "console/key_source.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_key_codes.h"
#include "host/waits.h"

namespace {

bool usable(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1) && *capability != '\0';
}

// Binds `code` to the terminal's extended capability `name`, and to the
// common xterm sequence `fallback` when the entry has another or none.
void bind_extended_key(const char* name, const char* fallback, int code) {
  char* sequence = tigetstr(name);
  if (usable(sequence)) define_key(sequence, code);
  if (!usable(sequence) || std::strcmp(sequence, fallback) != 0) {
    if (key_defined(fallback) <= 0) define_key(fallback, code);
  }
}

// Sequences that common terminals send whatever their terminfo entry says
// (tmux, for one, sends "ESC [ 1 ~" for Home): bound where the entry leaves
// them free, so that they arrive as one key and not as loose characters.
struct CommonSequence {
  const char* sequence;
  int code;
};
constexpr CommonSequence kCommonSequences[] = {
    {"\033[A", KEY_UP},     {"\033[B", KEY_DOWN},   {"\033[C", KEY_RIGHT},  {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},     {"\033OB", KEY_DOWN},   {"\033OC", KEY_RIGHT},  {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},   {"\033[F", KEY_END},    {"\033OH", KEY_HOME},   {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},  {"\033[4~", KEY_END},   {"\033[7~", KEY_HOME},  {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},    {"\033[3~", KEY_DC},    {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
    {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},   {"\033OR", KEY_F(3)},   {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)}, {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)}, {"\033[24~", KEY_F(12)},
    {"\033[[A", KEY_F(1)},  {"\033[[B", KEY_F(2)},  {"\033[[C", KEY_F(3)},  {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},  {"\033[Z", KEY_BTAB},   {"\033[E", KEY_B2},     {"\033OE", KEY_B2},
};

void bind_common_sequences() {
  for (const CommonSequence& common : kCommonSequences)
    if (key_defined(common.sequence) == 0) define_key(common.sequence, common.code);
}

class CursesKeys final : public KeySource {
 public:
  CursesKeys() { nodelay(stdscr, TRUE); }

  bool is_terminal() const override { return true; }

  std::string take_key() override {
    make_key_table();
    wint_t code = 0;
    int status = wget_wch(stdscr, &code);
    if (status == ERR) {
      may_hold_input_ = false;
      return {};
    }
    may_hold_input_ = true;
    bool is_key_code = status == KEY_CODE_YES;
    if (is_key_code && code == KEY_RESIZE) {
      terminal_display_repaint();
      return {};
    }
    if (!is_key_code && code == 0x1B) return take_after_escape();
    return console_key_from_curses(is_key_code, static_cast<std::uint32_t>(code));
  }

  bool wait_for_input(int timeout_ms) override {
    if (may_hold_input_) return true;
    return wait_for_fd_input(STDIN_FILENO, timeout_ms);
  }

  void discard_keys() override {
    make_key_table();
    flushinp();
    wint_t code = 0;
    while (wget_wch(stdscr, &code) != ERR) {
    }
    may_hold_input_ = false;
  }

  bool read_line(std::string& line) override {
    line.clear();
    for (;;) {
      check_break();
      std::string key = take_key();
      if (key.empty()) {
        if (!wait_for_input(-1)) return false;
        continue;
      }
      if (key == "\r") return true;
      unsigned char code = static_cast<unsigned char>(key[0]);
      if (key.size() == 1 && code >= 32 && line.size() < kLineLimit) line.push_back(key[0]);
    }
  }

 private:
  // The key sequences are looked up, and the terminal's keypad mode set, at
  // the first key read: the library's table of every key the terminal may
  // send is costly to make, and a run given its drive reads no key.
  void make_key_table() {
    if (table_made_) return;
    table_made_ = true;
    keypad(stdscr, TRUE);
    use_extended_names(TRUE);
    bind_extended_key("kLFT5", "\033[1;5D", kCursesCtrlLeft);
    bind_extended_key("kRIT5", "\033[1;5C", kCursesCtrlRight);
    bind_extended_key("kEND5", "\033[1;5F", kCursesCtrlEnd);
    bind_common_sequences();
  }

  // The curses library hands over ESC alone when what follows it is no key
  // sequence it knows, after waiting the escape delay for more. So a key
  // that is already there came with the ESC: Alt and that key (Alt+X is
  // "ESC x"), one key. A second ESC is a key of its own and is put back.
  std::string take_after_escape() {
    wint_t next = 0;
    int status = wget_wch(stdscr, &next);
    if (status == ERR) return "\033";
    if (status == KEY_CODE_YES) {
      if (next == KEY_RESIZE) {
        terminal_display_repaint();
        return "\033";
      }
      return console_key_from_curses(true, static_cast<std::uint32_t>(next));
    }
    if (next == 0x1B) {
      unget_wch(static_cast<wchar_t>(next));
      return "\033";
    }
    return console_key_from_alt(static_cast<std::uint32_t>(next));
  }

  // Set after a key was taken: the curses library may have read more bytes
  // than it handed over, so poll() alone cannot tell whether keys wait.
  bool may_hold_input_ = true;
  bool table_made_ = false;
};

}  // namespace

std::unique_ptr<KeySource> make_terminal_keys() {
  if (stdscr == nullptr) return nullptr;
  return std::make_unique<CursesKeys>();
}
