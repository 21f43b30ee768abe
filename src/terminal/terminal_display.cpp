#include "terminal/terminal_display.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clock/monotonic_clock.h"
#include "console/cp437.h"
#include "terminal/redraw_timer.h"
#include "terminal/screen_painter.h"
#include "terminal/terminal_info.h"
#include "terminal/terminal_restore.h"
#include "host/write_fully.h"

namespace {

// At most one redraw per interval while the screen keeps changing; the
// first change after a quiet spell is drawn after a short delay, so that the
// prints that follow it at once are drawn with it.
constexpr long long kRedrawIntervalNs = 33'000'000;
constexpr long long kShortestDelayNs = 1'000'000;

// The number of rows that stay on the terminal at the end: every row in use,
// and the rows above the cursor (the next output would go where it stands).
int final_row_count(const ScreenModel& screen) {
  int cursor_rows = screen.column > 1 ? screen.row : screen.row - 1;
  return std::max(model_lowest_used_row(screen), cursor_rows);
}

class TerminalDisplay;
TerminalDisplay* live_display = nullptr;

class TerminalDisplay final : public Display, public BellListener {
 public:
  TerminalDisplay(ScreenModel& screen, SCREEN* curses, int fd, bool utf8)
      : screen_(screen), curses_(curses), fd_(fd), painter_(utf8), bells_rung_(screen.bell_count) {
    screen_.bell_listener = this;
    alternate_screen_ = !terminfo_string("smcup").empty() && !terminfo_string("rmcup").empty();
    // At its greatest size now: the end of the run, perhaps with no memory
    // left, makes no allocation.
    if (alternate_screen_) final_text_.reserve(kScreenRows * (3 * kScreenColumns + 2));
    live_display = this;
  }

  ~TerminalDisplay() override {
    finish();
    if (screen_.bell_listener == this) screen_.bell_listener = nullptr;
    live_display = nullptr;
    delscreen(curses_);
  }

  bool is_terminal() const override { return true; }

  // The timer is armed for the rest of the interval since the last draw and
  // left alone while it runs: one system call per redraw at most (and one
  // more to stop it when a wait draws first), none while the screen stays
  // as drawn.
  void schedule_redraw() override {
    if (!timer_.usable()) return draw_if_interval_passed();
    screen_.redraw_scheduled = true;
    if (!drawable() || timer_.armed()) return;  // hung up or finished: no more draws
    long long rest = kRedrawIntervalNs - (monotonic_nanoseconds() - last_draw_ns_);
    // A clock held still, or one that jumped back, gives at most the interval.
    if (rest > kRedrawIntervalNs) rest = kRedrawIntervalNs;
    if (rest < kShortestDelayNs) rest = kShortestDelayNs;
    timer_.arm(rest);
  }

  // Two bells within one redraw interval are two bells, each after the
  // text printed before it: the model is shown at every bell. Bells are
  // rare (an error's ending, a refused key), so this costs no pass.
  void bell_rung() override {
    if (drawable()) draw();
  }

  // A redraw while no line is typed leaves the hidden cursor where the output
  // left it, which spares the terminal a cursor movement each time; a wait
  // (flush) and the end place it.
  void redraw_due() override {
    timer_.ran_out();
    if (screen_.changed && drawable()) draw(cursor_visible_);
  }

  void flush() override {
    if ((screen_.changed || !cursor_placed_) && drawable()) draw();
  }

  void show_cursor(bool visible) override {
    cursor_visible_ = visible;
    if (drawable()) curs_set(visible ? 1 : 0);
  }

  void suspend() override {
    if (!drawable()) return;
    timer_.disarm();
    endwin();
    suspended_ = true;
  }

  void resume() override {
    if (!suspended_) return;
    suspended_ = false;
    if (!drawable()) return;
    curs_set(cursor_visible_ ? 1 : 0);
    repaint();
  }

  void hang_up() override {
    hung_up_ = true;
    timer_.disarm();
  }

  // Also after a hang-up: the terminal may still be there (a SIGHUP sent
  // by hand), and writing to a line that has gone only fails.
  void finish() override {
    if (finished_) return;
    if (suspended_) resume();
    screen_.changed = true;
    draw();
    finished_ = true;
    int rows = final_row_count(screen_);
    int lines = LINES;
    endwin();
    terminal_restore_clear(kRestoreDisplaySlot);
    const std::string& last = alternate_screen_ ? final_rows_text(rows) : cursor_below(rows, lines);
    write_fully(fd_, last.data(), last.size());
  }

  // Paints every cell again (after a resize or a pause).
  void repaint() {
    if (!drawable()) return;
    clear_terminal();
    draw();
  }

 private:
  bool drawable() const { return !hung_up_ && !finished_ && !suspended_; }

  // Without a timer (the system refused one) the print path draws when the
  // interval has passed; the model then tells of every change.
  void draw_if_interval_passed() {
    if (screen_.changed && drawable() && monotonic_nanoseconds() - last_draw_ns_ >= kRedrawIntervalNs) draw();
  }

  // The curses library clears the terminal (and first sends the modes it
  // takes back after a pause); its own window stays blank, so that it never
  // draws over the painter's cells, and the hidden cursor is left where the
  // output ends.
  void clear_terminal() {
    shown_lines_ = LINES;
    shown_columns_ = COLS;
    clearok(curscr, TRUE);
    wrefresh(stdscr);
    painter_.cleared(LINES, COLS);
  }

  void draw(bool place_cursor = true) {
    if (shown_lines_ < 0 && painter_.can_clear()) {
      // The first clear is the painter's: the library's first refresh would
      // compare and copy every cell of its blank windows. They are marked
      // as shown, so that reading a key refreshes nothing.
      shown_lines_ = LINES;
      shown_columns_ = COLS;
      untouchwin(stdscr);
      painter_.clear(LINES, COLS);
    } else if (LINES != shown_lines_ || COLS != shown_columns_) {
      clear_terminal();
    }
    const int rows = std::min(LINES, kScreenRows);
    const int columns = std::min(COLS, kScreenColumns);
    const int row = std::max(std::min(screen_.row, rows) - 1, 0);
    const int column = std::max(std::min({screen_.column, kScreenColumns, columns}) - 1, 0);
    painter_.paint(screen_, place_cursor, row, column, fd_);
    cursor_placed_ = place_cursor;
    // After the text it follows, as on a console that rings as it prints;
    // one for each bell rung since the last draw (while none could be made).
    while (bells_rung_ != screen_.bell_count) {
      ++bells_rung_;
      beep();
    }
    screen_.changed = false;
    screen_.redraw_scheduled = false;
    last_draw_ns_ = monotonic_nanoseconds();
    timer_.disarm();  // the changes it was armed for are drawn
  }

  // The rows that stay on screen, written again after the terminal left its
  // alternate screen: trailing blanks trimmed, each ending in CR LF.
  const std::string& final_rows_text(int rows) {
    std::string& text = final_text_;
    text.clear();
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t* cells = screen_.cells[r];
      int length = kScreenColumns;
      while (length > 0 && (cells[length - 1] == ' ' || cells[length - 1] == 0)) --length;
      char glyphs[3 * kScreenColumns];
      text.append(glyphs, painter_.put_glyphs(cells, length, glyphs));
      text += "\r\n";
    }
    return text;
  }

  // Where the screen stays in place: the cursor to column 1 below the rows
  // that stay, scrolling one row when they reach the bottom.
  const std::string& cursor_below(int rows, int lines) {
    final_text_.clear();
    if (lines <= 0) return final_text_;
    final_text_ = terminfo_cursor_address(std::min(rows, lines - 1), 0);
    if (rows >= lines) final_text_ += "\r\n";
    return final_text_;
  }

  ScreenModel& screen_;
  SCREEN* curses_;
  int fd_;  // the terminal's output: standard output or standard error
  ScreenPainter painter_;
  bool alternate_screen_ = false;
  bool cursor_visible_ = false;
  bool cursor_placed_ = false;  // at the model's cursor by the last draw
  bool hung_up_ = false;
  bool suspended_ = false;
  bool finished_ = false;
  long long last_draw_ns_ = 0;
  std::uint32_t bells_rung_ = 0;
  RedrawTimer timer_;
  int shown_lines_ = -1;
  int shown_columns_ = -1;
  std::string final_text_;  // what finish writes
};

// Input flow control off, so that Ctrl+S and Ctrl+Q reach the program.
void disable_flow_control(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  tcsetattr(fd, TCSANOW, &modes);
}

}  // namespace

std::unique_ptr<Display> make_terminal_display(ScreenModel& screen, int fd) {
  if (live_display != nullptr || !isatty(fd)) return nullptr;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return nullptr;
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return nullptr;

  use_extended_names(TRUE);  // the key capabilities kLFT5, kRIT5, kEND5
  // Null, without a word, for a terminal type that terminfo does not know.
  SCREEN* curses = newterm(term, fd == STDERR_FILENO ? stderr : stdout, stdin);
  if (curses == nullptr) return nullptr;
  set_term(curses);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);  // a redraw is written whole, without looking for typed keys first
  set_escdelay(50);
  curs_set(0);
  leaveok(stdscr, TRUE);  // the painter places the cursor
  disable_flow_control(fd);
  def_prog_mode();

  std::string reset = terminfo_string("cnorm") + terminfo_string("rmkx") + terminfo_string("rmcup");
  terminal_restore_register(kRestoreDisplaySlot, fd, saved, reset);
  return std::make_unique<TerminalDisplay>(screen, curses, fd, locale_is_utf8());
}

void terminal_display_repaint() {
  if (live_display != nullptr) live_display->repaint();
}
