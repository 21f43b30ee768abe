#include "console/console.h"

#include <cassert>

#include "console/break_key.h"
#include "console/display.h"
#include "console/key_source.h"
#include "console/line_editor.h"
#include "console/number_text.h"
#include "files/error_number.h"

namespace {

struct Console {
  ScreenModel screen;
  Display* display = nullptr;
  KeySource* keys = nullptr;
};

Console console;

// After a change to the model. The first change after a redraw tells the
// display (a terminal arms its redraw timer; the redraw itself comes through
// check_break); the changes after it, until the next redraw, cost this one
// test, so a print stays a few memory writes.
inline void note_change() {
  if (!console.screen.redraw_scheduled) [[unlikely]]
    console.display->schedule_redraw();
}

void print_item(const char* text, std::size_t length, bool line_end) {
  check_break();
  model_print_item(console.screen, text, length, line_end);
  note_change();
}

// A number item: its text holds digits, signs, points, "E" and blanks only.
void print_number_item(const char* text, std::size_t length, bool line_end) {
  check_break();
  model_print_plain_item(console.screen, text, length, line_end);
  note_change();
}

// The prompt and typed text are written cell by cell, outside the fit rule.
void put_unfitted(std::string_view text) {
  for (char c : text) model_put_code(console.screen, static_cast<std::uint8_t>(c));
}

void put_typed(std::string_view text) {
  for (char c : text) model_write_cell(console.screen, static_cast<std::uint8_t>(c));
}

bool is_skipped_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

void attach_console(Display* display, KeySource* keys) {
  assert(display && keys);
  console.display = display;
  console.keys = keys;
  model_reset(console.screen);
  console.screen.redraw_scheduled = false;
}

ScreenModel& console_screen() { return console.screen; }
Display& console_display() { return *console.display; }
KeySource& console_keys() { return *console.keys; }

void clear_screen() {
  check_break();
  model_clear(console.screen);
  note_change();
}

void place_cursor(std::optional<int> row, std::optional<int> column) {
  check_break();
  if (row && (*row < 1 || *row > kScreenRows)) raise_error(error::kIllegalFunctionCall, "place_cursor");
  if (column && (*column < 1 || *column > kScreenColumns))
    raise_error(error::kIllegalFunctionCall, "place_cursor");
  // A left-out column keeps the current one, pending_wrap included.
  model_place(console.screen, row.value_or(console.screen.row),
              column.value_or(console.screen.column));
  note_change();
}

void print_text(std::string_view text, bool line_end) {
  print_item(text.data(), text.size(), line_end);
}

void print_single(float value, bool line_end) {
  char text[kNumberTextMax + 1];
  std::size_t length = format_single(value, text);
  text[length++] = ' ';
  print_number_item(text, length, line_end);
}

void print_long(std::int32_t value, bool line_end) {
  char text[kNumberTextMax + 1];
  std::size_t length = format_long(value, text);
  text[length++] = ' ';
  print_number_item(text, length, line_end);
}

void print_text_at(int row, int column, std::string_view text, bool line_end) {
  place_cursor(row, column);
  print_text(text, line_end);
}

void print_single_at(int row, int column, float value, bool line_end) {
  place_cursor(row, column);
  print_single(value, line_end);
}

void print_long_at(int row, int column, std::int32_t value, bool line_end) {
  place_cursor(row, column);
  print_long(value, line_end);
}

std::string blank_run(int count) {
  check_break();
  if (count < 0) raise_error(error::kIllegalFunctionCall, "blank_run");
  return std::string(static_cast<std::size_t>(count), ' ');
}

void sound_bell() {
  check_break();
  model_bell(console.screen);
  note_change();
}

std::string poll_key() {
  check_break();
  console.display->flush();
  return console.keys->take_key();
}

void wait_for_any_key() {
  console.display->flush();
  for (;;) {
    check_break();
    if (!console.keys->take_key().empty()) return;
    console.display->flush();
    if (!console.keys->wait_for_input(-1)) return;
  }
}

bool take_line_item(std::string_view line, std::string& item) {
  std::size_t at = 0;
  while (at < line.size() && is_skipped_blank(line[at])) ++at;
  if (at < line.size() && line[at] == '"') {
    const std::size_t close = line.find('"', at + 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    item.assign(line.substr(at + 1, end - at - 1));
    at = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    std::size_t end = line.find(',', at);
    if (end == std::string_view::npos) end = line.size();
    std::size_t last = end;
    while (last > at && line[last - 1] == ' ') --last;
    item.assign(line.substr(at, last - at));
    at = end;
  }
  while (at < line.size() && is_skipped_blank(line[at])) ++at;
  return at == line.size();
}

std::string input_line(std::string_view prompt) {
  ScreenModel& screen = console.screen;
  const bool editing = console.display->is_terminal() && console.keys->is_terminal();
  std::string line;
  std::string item;
  for (;;) {
    check_break();
    put_unfitted(prompt);
    put_unfitted("? ");
    if (editing) {
      line = edit_line(screen, *console.display, *console.keys);
    } else {
      console.display->flush();
      console.keys->read_line(line);
      put_typed(line);
      model_line_end(screen);
    }
    note_change();
    if (take_line_item(line, item)) return item;
    model_line_end(screen);
    put_unfitted("Redo from start");
    model_line_end(screen);
  }
}

void console_output(std::string_view text) {
  model_console_text(console.screen, text.data(), text.size());
  note_change();
}

void console_output_line_end() {
  model_console_line_end(console.screen);
  note_change();
}
