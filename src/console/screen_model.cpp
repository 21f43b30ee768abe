/*
 * Keeps a grid of character cells and a cursor in step with the text sent to it. Printed text
 * passes through model_print_item and model_put_code, whose line ends scroll rows 1 to 24 only;
 * console text takes its own path, which scrolls all 25 rows. Column 81 means the row is full and
 * the wrap waits for the next character. Written characters, line ends and bells also go to the
 * echo when one is set, but clears and cursor moves put no bytes there.
 */
#include "console/screen_model.h"

#include <cstring>

namespace {

void blank_row(ScreenModel& screen, int row) {
  std::memset(screen.cells[row - 1], ' ', kScreenColumns);
}

// Moves rows first+1..last up by one and blanks `last`.
void scroll_rows(ScreenModel& screen, int first, int last) {
  // The ranges overlap, hence memmove. Rows count from 1 and the array from 0: for rows 1 to 24,
  // 23 rows move from index 1 to index 0.
  std::memmove(screen.cells[first - 1], screen.cells[first],
               static_cast<std::size_t>(last - first) * kScreenColumns);
  blank_row(screen, last);
  ++screen.scroll_count;
  screen.changed = true;
}

void echo_line_end(ScreenModel& screen) {
  if (screen.echo) screen.echo->put_line_end();
}

}  // namespace

void model_reset(ScreenModel& screen) {
  std::memset(screen.cells, ' ', sizeof screen.cells);
  screen.row = 1;
  screen.column = 1;
  screen.changed = true;
}

void model_clear(ScreenModel& screen) {
  for (int row = 1; row <= kWindowRows; ++row) blank_row(screen, row);
  screen.row = 1;
  screen.column = 1;
  screen.changed = true;
}

void model_scroll_window(ScreenModel& screen) { scroll_rows(screen, 1, kWindowRows); }

void model_put_code(ScreenModel& screen, std::uint8_t code) {
  switch (code) {
    case 7:
      model_bell(screen);
      return;
    case 9:
      // Writes at least one blank, over what the cells held: column 1 goes to 9, and 9 to 17. From
      // column 80 it stops at 81, leaving the wrap pending.
      do {
        model_write_cell(screen, ' ');
      } while ((screen.column - 1) % 8 != 0);
      return;
    // Each code ends a line by itself, so a CR LF pair goes down two rows.
    case 10:
    case 13:
      model_line_end(screen);
      return;
    case 11:
      model_place(screen, 1, 1);
      return;
    case 12:
      model_clear(screen);
      return;
    case 28:  // right
      if (screen.column < kScreenColumns) {
        ++screen.column;
      } else if (screen.row < kWindowRows) {
        model_place(screen, screen.row + 1, 1);
      }
      screen.changed = true;
      return;
    case 29:  // left
      if (screen.column > 1) {
        screen.column = screen.column == kPendingWrapColumn ? kScreenColumns : screen.column - 1;
      } else if (screen.row > 1) {
        model_place(screen, screen.row - 1, kScreenColumns);
      }
      screen.changed = true;
      return;
    case 30:  // up
      if (screen.row > 1) --screen.row;
      screen.changed = true;
      return;
    case 31:  // down
      if (screen.row < kWindowRows) ++screen.row;
      screen.changed = true;
      return;
    default:
      model_write_cell(screen, code);
  }
}

// At column 75 six cells are left: six characters stay and leave the cursor at 81, seven start a
// new row. Control codes count towards the length.
void model_print_item(ScreenModel& screen, const char* text, std::size_t length, bool line_end) {
  // The fit rule: an item that does not fit in the rest of a row it does not
  // start goes to the next row.
  if (screen.column > 1 && length > static_cast<std::size_t>(kPendingWrapColumn - screen.column))
    model_line_end(screen);
  for (std::size_t at = 0; at < length; ++at) {
    model_put_code(screen, static_cast<std::uint8_t>(text[at]));
  }
  // An item that ended in column 80 has not wrapped yet, so this moves down one row, not two.
  if (line_end) model_line_end(screen);
}

void model_bell(ScreenModel& screen) {
  ++screen.bell_count;
  screen.changed = true;
  if (screen.echo) screen.echo->put(7);
  if (screen.bell_listener) screen.bell_listener->bell_rung();
}

void model_console_line_end(ScreenModel& screen) {
  if (screen.row == kScreenRows) {
    scroll_rows(screen, 1, kScreenRows);
  } else {
    ++screen.row;
  }
  screen.column = 1;
  screen.changed = true;
  echo_line_end(screen);
}

void model_console_text(ScreenModel& screen, const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    // Other control codes, 7 and 9 included, are stored as characters here.
    if (code == '\r' || code == '\n') {
      model_console_line_end(screen);
      continue;
    }
    if (screen.column == kPendingWrapColumn) model_console_line_end(screen);
    screen.cells[screen.row - 1][screen.column - 1] = code;
    ++screen.column;
    screen.changed = true;
    if (screen.echo) screen.echo->put(code);
  }
}

int model_lowest_used_row(const ScreenModel& screen) {
  for (int row = kScreenRows; row >= 1; --row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      if (screen.cells[row - 1][column] != ' ') return row;
    }
  }
  return 0;
}
