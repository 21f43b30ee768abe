#include "console/screen_model.h"

#include <cstring>

namespace {

void blank_row(ScreenModel& screen, int row) {
  std::memset(screen.cells[row - 1], ' ', kScreenColumns);
}

// Moves rows first+1..last up by one and blanks `last`.
void scroll_rows(ScreenModel& screen, int first, int last) {
  std::memmove(screen.cells[first - 1], screen.cells[first],
               static_cast<std::size_t>(last - first) * kScreenColumns);
  blank_row(screen, last);
  ++screen.scroll_count;
  screen.changed = true;
}

void echo_line_end(ScreenModel& screen) {
  if (screen.echo) {
    screen.echo->put('\r');
    screen.echo->put('\n');
  }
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

void model_place(ScreenModel& screen, int row, int column) {
  screen.row = row;
  screen.column = column;
  screen.changed = true;
}

void model_line_end(ScreenModel& screen) {
  if (screen.row >= kWindowRows) {
    scroll_rows(screen, 1, kWindowRows);
    screen.row = kWindowRows;
  } else {
    ++screen.row;
  }
  screen.column = 1;
  screen.changed = true;
  echo_line_end(screen);
}

void model_put_code(ScreenModel& screen, std::uint8_t code) {
  switch (code) {
    case 7:
      model_bell(screen);
      return;
    case 9:
      do {
        model_write_cell(screen, ' ');
      } while ((screen.column - 1) % 8 != 0);
      return;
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

namespace {

// True when no byte of the text is a control code (below 32). Eight bytes
// at a time: a byte below 32 borrows when 32 is taken from it, which sets its
// top bit where the byte's own top bit is clear; that holds for no other byte.
bool is_plain_text(const char* text, std::size_t length) {
  constexpr std::uint64_t kThirtyTwos = 0x2020202020202020;
  constexpr std::uint64_t kTopBits = 0x8080808080808080;
  std::size_t at = 0;
  for (; at + 8 <= length; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + at, sizeof word);
    if (((word - kThirtyTwos) & ~word & kTopBits) != 0) return false;
  }
  for (; at < length; ++at) {
    if (static_cast<std::uint8_t>(text[at]) < 32) return false;
  }
  return true;
}

// Writes `length` printable characters that fit in the rest of the row.
void write_run(ScreenModel& screen, const char* text, std::size_t length) {
  std::memcpy(&screen.cells[screen.row - 1][screen.column - 1], text, length);
  screen.column += static_cast<int>(length);
  screen.changed = true;
  if (screen.echo) screen.echo->put(reinterpret_cast<const std::uint8_t*>(text), length);
}

// The fit rule: an item that does not fit in the rest of a row it does not
// start goes to the next row. True when it then fits on its row.
bool fit_item(ScreenModel& screen, std::size_t length) {
  if (screen.column > 1 && length > static_cast<std::size_t>(kPendingWrapColumn - screen.column))
    model_line_end(screen);
  return length <= static_cast<std::size_t>(kPendingWrapColumn - screen.column);
}

}  // namespace

void model_print_plain_item(ScreenModel& screen, const char* text, std::size_t length,
                            bool line_end) {
  fit_item(screen, length);
  write_run(screen, text, length);
  if (line_end) model_line_end(screen);
}

void model_print_item(ScreenModel& screen, const char* text, std::size_t length, bool line_end) {
  if (fit_item(screen, length) && is_plain_text(text, length)) {
    // The common case, every progress print: plain text that fits the row.
    write_run(screen, text, length);
  } else {
    std::size_t at = 0;
    while (at < length) {
      // Printable characters that fit on the row are copied in one go.
      const std::size_t room = static_cast<std::size_t>(kPendingWrapColumn - screen.column);
      std::size_t run = 0;
      while (run < room && at + run < length && static_cast<std::uint8_t>(text[at + run]) >= 32) ++run;
      if (run > 0) {
        write_run(screen, text + at, run);
        at += run;
        continue;
      }
      // A control code, or a character that wraps first.
      const auto code = static_cast<std::uint8_t>(text[at++]);
      if (code >= 32) {
        model_write_cell(screen, code);
      } else {
        model_put_code(screen, code);
      }
    }
  }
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
