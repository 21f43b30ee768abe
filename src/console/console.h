// The console: positional text output on the 25 x 80 screen, number items,
// the bell, key polls and typed lines. Output goes into the screen model;
// the attached display shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/break_key.h"
#include "console/number_text.h"
#include "console/screen_model.h"

class Display;
class KeySource;

// Connects the console to a display and a key source (neither owned). The
// screen model is reset to blank with the cursor at row 1, column 1.
void attach_console(Display* display, KeySource* keys);
ScreenModel& console_screen();
Display& console_display();
KeySource& console_keys();

void clear_screen();
// A left-out row or column keeps the current one; a row outside 1 to 25 or a
// column outside 1 to 80 raises 5 and leaves the cursor where it was.
void place_cursor(std::optional<int> row, std::optional<int> column);
inline void place_cursor(int row, int column);
// The print operations and the placing of both row and column are inline:
// the timed loops print a progress line for every record, and their common
// case (an item that fits in the rest of its row) is a few moves into the
// screen model and the output stream.
inline void print_text(std::string_view text, bool line_end);
inline void print_single(float value, bool line_end);
inline void print_long(std::int32_t value, bool line_end);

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
// the input has ended.
void wait_for_any_key();
// Prints `prompt`, "?" and " ", reads one line and returns its one item;
// refuses an answer with more on the line ("Redo from start").
std::string input_line(std::string_view prompt);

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
[[noreturn]] void refuse_place();  // raises 5

// One item the general way, character by character, after check_break.
void print_any_item(const char* text, std::size_t length, bool line_end);

// After a change to the model. The first change after a redraw tells the
// display (a terminal arms its redraw timer; the redraw itself comes through
// check_break); the changes after it, until the next redraw, cost this one
// test.
inline void note_change() {
  if (!screen.redraw_scheduled) [[unlikely]] schedule_redraw();
}

// One item: its common case in a few moves; anything else, and any item
// while a signal waits for check_break, the general way. A number item's
// text holds digits, signs, points, "E" and blanks only: `plain` spares it
// the look for control codes.
inline void print_item(const char* text, std::size_t length, bool line_end, bool plain) {
  if (signal_pending() || !model_print_fitting(screen, text, length, line_end, plain)) [[unlikely]] {
    print_any_item(text, length, line_end);
    return;
  }
  note_change();
}

// Room for a number item: its text and the blank after it, and the rest of
// the 32 bytes that the print path copies in two moves.
inline constexpr std::size_t kNumberItemRoom = 32;
static_assert(kNumberTextMax + 1 <= kNumberItemRoom);

// A number item from the text a formatter wrote into `text` (`length`
// bytes): the blank after it. The length is never above kNumberTextMax;
// the bound, spelt out, shows the compiler that the copy stays in `text`.
inline void print_number_item(char* text, std::size_t length, bool line_end) {
  length = length < kNumberTextMax ? length : kNumberTextMax;
  text[length] = ' ';
  print_item(text, length + 1, line_end, true);
}

}  // namespace console_detail

inline void place_cursor(int row, int column) {
  check_break();
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
    console_detail::refuse_place();
  }
  model_place(console_detail::screen, row, column);
  console_detail::note_change();
}

inline void print_text(std::string_view text, bool line_end) {
  console_detail::print_item(text.data(), text.size(), line_end, false);
}

inline void print_single(float value, bool line_end) {
  char text[console_detail::kNumberItemRoom];
  console_detail::print_number_item(text, format_single(value, text), line_end);
}

inline void print_long(std::int32_t value, bool line_end) {
  char text[console_detail::kNumberItemRoom];
  console_detail::print_number_item(text, format_long(value, text), line_end);
}
