// The console: positional text output on the 25 x 80 screen, number items,
// the bell, key polls and typed lines. Output goes into the screen model;
// the attached display shows it.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/break_check.h"
#include "console/number_text.h"
#include "console/progress_run.h"
#include "console/screen_model.h"

class Display;
class KeySource;

// Connects the console to a display and a key source (neither owned). The
// screen model is reset to blank with the cursor at row 1, column 1.
void attach_console(Display* display, KeySource* keys);
// Each of these first brings the model up to date (settle_console).
ScreenModel& console_screen();
Display& console_display();
KeySource& console_keys();

// Does to the model what the prints of a progress run have left to do
// (console/progress_run.h). Every console call does it first; a caller
// that shows the model by another way does it before.
void settle_console();

void clear_screen();
// A left-out row or column keeps the current one; a row outside 1 to 25 or a
// column outside 1 to 80 raises 5 and leaves the cursor where it was.
void place_cursor(std::optional<int> row, std::optional<int> column);
void print_text(std::string_view text, bool line_end);
void print_single(float value, bool line_end);
void print_long(std::int32_t value, bool line_end);

// A progress line of the timed loops: place_cursor(row, column),
// print_text(label, false), then the count with a line end: print_single
// for print_progress, print_long for print_progress_long. Inline, as the
// loops print one for every record: its common case, a label and a count
// that fit in the row, is a few moves into the screen model and the output
// stream, and for a whole count one higher than the line's last, within a
// run, a note of the count (console/progress_run.h).
inline void print_progress(int row, int column, std::string_view label, float count);
inline void print_progress_long(int row, int column, std::string_view label, std::int32_t count);
// A whole count as print_progress shows static_cast<float>(count): below
// 10^7 its text is the count's digits, without a look at a float.
template <std::integral Whole>
inline void print_progress(int row, int column, std::string_view label, Whole count);
// The positional forms the results screen is written with: place the
// cursor at `row`, `column`, then print the item.
void print_text_at(int row, int column, std::string_view text, bool line_end = true);
void print_single_at(int row, int column, float value, bool line_end = true);
void print_long_at(int row, int column, std::int32_t value, bool line_end = true);
// `count` blanks; 5 for a count below 0.
std::string blank_run(int count);
void sound_bell();

// A waiting key, or "" at once.
std::string poll_key();
// Waits (sleeping) until a key is pressed and discards it. Ends at once when
// the input has ended. Ctrl+C or Ctrl+\ read from a terminal as a key is a
// break.
void wait_for_any_key();
// Prints `prompt`, "?" and " ", reads one line and returns its one item;
// refuses an answer with more on the line ("Redo from start").
std::string input_line(std::string_view prompt);
// True when the last input_line met the end of the input (read from a
// stream) before a line end.
bool input_line_met_end();

// The item rules of input_line: true and the item when the line holds one
// item and nothing after it.
bool take_line_item(std::string_view line, std::string& item);

// Output through the system console path, used for "*Break*", error reports
// and the closing lines: on the bottom row it scrolls all 25 rows.
void console_output(std::string_view text);
void console_output_line_end();

namespace console_detail {

// The console's screen model (console_screen()).
extern ScreenModel screen;

// Tells the display of the first change since it last drew.
void schedule_redraw();

// After a change to the model. The first change after a redraw tells the
// display (a terminal arms its redraw timer; the redraw itself comes through
// check_break); the changes after it, until the next redraw, cost this one
// test.
inline void note_change() {
  if (!screen.redraw_scheduled) [[unlikely]] schedule_redraw();
}

// A progress line step by step, each step with its checks: the way of
// every line that is not the common case, and of any line while a signal
// waits for check_break.
void print_progress_steps(int row, int column, std::string_view label, std::string_view number);

// Room for a number's text and the blank after it.
inline constexpr std::size_t kNumberItemRoom = kNumberTextMax + 1;

// print_progress with the count's text in `number` (`length` bytes, never
// above kNumberTextMax: the bound, spelt out, shows the compiler that the
// copy stays inside the buffer). True when it went the common way
// (model_print_line); the number item is then `number`, `length` + 1 bytes.
[[gnu::always_inline]] inline bool print_progress_line(int row, int column, std::string_view label,
                                                      char* number, std::size_t length) {
  settle_progress_run(screen);
  length = length < kNumberTextMax ? length : kNumberTextMax;
  number[length] = ' ';
  const std::string_view item(number, length + 1);
  if (signal_pending() || row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns ||
      !model_print_line(screen, row, column, label, item)) [[unlikely]] {
    print_progress_steps(row, column, label, item);
    return false;
  }
  note_change();
  return true;
}

// A whole count's text below 10^7 into `number`, a blank and its digits:
// the text print_single gives the count.
inline std::size_t whole_count_text(std::uint32_t count, char* number) {
  number[0] = ' ';
  return 1 + number_text_detail::write_digits(count, number + 1);
}

}  // namespace console_detail

inline void print_progress(int row, int column, std::string_view label, float count) {
  char number[console_detail::kNumberItemRoom];
  console_detail::print_progress_line(row, column, label, number, format_single(count, number));
}

// Always inline: out of line, the label's checks are no longer made on a
// literal at compile time.
template <std::integral Whole>
[[gnu::always_inline]] inline void print_progress(int row, int column, std::string_view label,
                                                  Whole count) {
  // A run takes only counts from 1 to 10^7 - 1.
  if (print_within_run(row, column, label, static_cast<std::int64_t>(count))) return;
  if (count >= 0 && count < 10000000) {
    char number[console_detail::kNumberItemRoom];
    const std::size_t length = console_detail::whole_count_text(static_cast<std::uint32_t>(count), number);
    if (console_detail::print_progress_line(row, column, label, number, length)) {
      note_progress_line(console_detail::screen, row, column, label, count,
                         std::string_view(number, length + 1));
    }
    return;
  }
  print_progress(row, column, label, static_cast<float>(count));
}

[[gnu::always_inline]] inline void print_progress_long(int row, int column, std::string_view label,
                                                       std::int32_t count) {
  // Below 10^7 a count's text is the same either way.
  if (count >= 0 && count < 10000000) {
    print_progress(row, column, label, count);
    return;
  }
  char number[console_detail::kNumberItemRoom];
  console_detail::print_progress_line(row, column, label, number, format_long(count, number));
}
