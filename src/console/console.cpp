/*
 * Screen calls become changes to one shared screen model, while the attached display and key
 * source do the actual output and input. A typical call settles what a progress run has left
 * undone, lets a pending signal act, changes the model, then tells the display that a redraw is
 * due. The console_output pair leaves out the signal step. attach_console has to come first,
 * because the display and key pointers are null until then and are used without a test.
 */
#include "console/console.h"

#include <cassert>

#include "base/break_check.h"
#include "base/error_number.h"
#include "console/display.h"
#include "console/key_source.h"
#include "console/line_editor.h"
#include "console/number_text.h"

ScreenModel console_detail::screen;

namespace {

// What the console is attached to.
Display* attached_display = nullptr;
KeySource* attached_keys = nullptr;

using console_detail::note_change;
using console_detail::screen;

// The prompt and typed text are written cell by cell, outside the fit rule.
void put_unfitted(std::string_view text) {
  for (char c : text) model_put_code(screen, static_cast<std::uint8_t>(c));
}

void put_typed(std::string_view text) {
  for (char c : text) model_write_cell(screen, static_cast<std::uint8_t>(c));
}

bool is_skipped_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void settle() { settle_progress_run(screen); }

// One print item, with the fit rule.
void print_item(std::string_view text, bool line_end) {
  // Settling comes first so that this item lands after the prints a progress run still owes the
  // model. check_break may end the program, so it runs before the model changes.
  settle();
  check_break();
  model_print_item(screen, text.data(), text.size(), line_end);
  note_change();
}

// A number item: its text and one blank.
void print_number(char* text, std::size_t length, bool line_end) {
  // Writes one byte past the text, so the buffer needs length + 1 bytes: the callers'
  // kNumberTextMax + 1 leaves room for the longest number and its blank.
  text[length] = ' ';
  print_item(std::string_view(text, length + 1), line_end);
}

}  // namespace

void console_detail::schedule_redraw() { attached_display->schedule_redraw(); }

void console_detail::print_progress_steps(int row, int column, std::string_view label,
                                          std::string_view number) {
  place_cursor(row, column);
  print_text(label, false);
  print_item(number, true);
}

void settle_console() { settle(); }

void attach_console(Display* display, KeySource* keys) {
  assert(display && keys);
  attached_display = display;
  attached_keys = keys;
  // An unfinished run belongs to the old screen, so it is dropped, not settled. Clearing
  // redraw_scheduled below lets the first change reach the new display through note_change.
  forget_progress_run();
  model_reset(screen);
  screen.redraw_scheduled = false;
}

ScreenModel& console_screen() {
  settle();
  return screen;
}
Display& console_display() {
  settle();
  return *attached_display;
}
KeySource& console_keys() {
  settle();
  return *attached_keys;
}

void clear_screen() {
  settle();
  check_break();
  model_clear(screen);
  note_change();
}

void place_cursor(std::optional<int> row, std::optional<int> column) {
  settle();
  check_break();
  if (row && (*row < 1 || *row > kScreenRows)) raise_error(error::kIllegalFunctionCall, "place_cursor");
  if (column && (*column < 1 || *column > kScreenColumns))
    raise_error(error::kIllegalFunctionCall, "place_cursor");
  // A left-out column keeps the current one, pending_wrap included.
  model_place(screen, row.value_or(screen.row),
              column.value_or(screen.column));
  note_change();
}

void print_text(std::string_view text, bool line_end) { print_item(text, line_end); }

void print_single(float value, bool line_end) {
  char text[kNumberTextMax + 1];
  print_number(text, format_single(value, text), line_end);
}

void print_long(std::int32_t value, bool line_end) {
  char text[kNumberTextMax + 1];
  print_number(text, format_long(value, text), line_end);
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
  settle();
  check_break();
  model_bell(screen);
  note_change();
}

std::string poll_key() {
  settle();
  check_break();
  attached_display->flush();
  return attached_keys->take_key();
}

void wait_for_any_key() {
  settle();
  attached_display->flush();
  for (;;) {
    // Inside the loop, so that a signal that arrives during the wait is acted on before the next
    // key is taken.
    check_break();
    const std::string key = attached_keys->take_key();
    if (!key.empty()) {
      // Ctrl+C or Ctrl+\ from a terminal whose signal keys are off is the
      // break key, which no wait takes as a key.
      if (attached_keys->is_terminal() && (key == "\x03" || key == "\x1c")) {
        break_signals::pending.fetch_or(break_signals::kBreakKey);
        check_break();
      }
      return;
    }
    attached_display->flush();
    if (!attached_keys->wait_for_input(-1)) return;
  }
}

// Takes one item, then reports whether only blanks remain. `  "a,b" ` gives a,b and true; `a, b`
// gives a and false, as the comma is left over; an empty line gives an empty item and true. `item`
// is set in either case.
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
    // Only the item is trimmed, while `at` moves to the untrimmed end: for `ab  ,c` the item is ab
    // and `at` stops on the comma at 4.
    std::size_t last = end;
    while (last > at && line[last - 1] == ' ') --last;
    item.assign(line.substr(at, last - at));
    at = end;
  }
  while (at < line.size() && is_skipped_blank(line[at])) ++at;
  return at == line.size();
}

namespace {

bool input_met_end = false;

}  // namespace

bool input_line_met_end() { return input_met_end; }

std::string input_line(std::string_view prompt) {
  // Line editing needs a terminal on both sides. Otherwise the line is read whole and echoed into
  // the model, so the output shows the answer as well as the prompt.
  const bool editing = attached_display->is_terminal() && attached_keys->is_terminal();
  input_met_end = false;
  std::string line;
  std::string item;
  for (;;) {
    settle();
    check_break();
    put_unfitted(prompt);
    put_unfitted("? ");
    if (editing) {
      line = edit_line(screen, *attached_display, *attached_keys);
    } else {
      attached_display->flush();
      input_met_end = !attached_keys->read_line(line);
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

// No check_break here or in console_output_line_end: act_on_signals prints "*Break*" through this
// function, and a further signal would otherwise start the ending again from within it.
void console_output(std::string_view text) {
  settle();
  model_console_text(screen, text.data(), text.size());
  note_change();
}

void console_output_line_end() {
  settle();
  model_console_line_end(screen);
  note_change();
}
