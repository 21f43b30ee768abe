// The 25 x 80 character screen in memory: cells, cursor, wrapping, line
// ends and scrolling. Displays show it; nothing here touches the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/byte_runs.h"

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kWindowRows = 24;          // the text_window: rows 1 to 24
inline constexpr int kPendingWrapColumn = 81;   // cursor column after column 80

class ByteSink;
class BellListener;

struct ScreenModel {
  std::uint8_t cells[kScreenRows][kScreenColumns];
  int row = 1;     // 1 to 25
  int column = 1;  // 1 to 81 (81: pending_wrap)
  // Bumped by every scroll, so that a line being edited can follow its text.
  std::uint32_t scroll_count = 0;
  // Set by every change; cleared by the display that shows it.
  bool changed = true;
  // Set once the display has been told of a change since it last drew (see
  // Display::schedule_redraw); cleared by the display when it draws.
  bool redraw_scheduled = false;
  // Bumped by every bell; a terminal display rings as many when it shows
  // the model.
  std::uint32_t bell_count = 0;
  // When set, told of every bell as it rings, so that it sounds in order
  // with the text around it.
  BellListener* bell_listener = nullptr;
  // When set, receives the output as a byte stream: every character written
  // into a cell, CR LF for every line end, 7 for a bell.
  ByteSink* echo = nullptr;
};

// A byte buffer that is handed on when full (see stream_display.h).
class ByteSink {
 public:
  void put(std::uint8_t byte) {
    if (size_ == capacity_) drain();
    data_[size_++] = byte;
  }
  // True when `count` more bytes fit without a drain.
  bool has_room(std::size_t count) const { return capacity_ - size_ >= count; }
  // How many more bytes fit without a drain.
  std::size_t room() const { return capacity_ - size_; }
  // Adds bytes that has_room() has said fit.
  void append(const void* bytes, std::size_t count) {
    const std::size_t size = size_;
    copy_bytes(data_ + size, bytes, count);
    size_ = size + count;
  }
  // Where the next byte goes, for a caller that writes bytes there that
  // has_room() has said fit and then tells added() how many.
  std::uint8_t* end() { return data_ + size_; }
  void added(std::size_t count) { size_ += count; }
  // Adds bytes and CR LF, all of which has_room() has said fit.
  void append_line(const void* bytes, std::size_t count) {
    std::uint8_t* at = data_ + size_;
    copy_bytes(at, bytes, count);
    at[count] = '\r';
    at[count + 1] = '\n';
    size_ += count + 2;
  }
  // CR LF.
  void put_line_end() {
    if (capacity_ - size_ < 2) [[unlikely]] {
      put('\r');
      put('\n');
      return;
    }
    data_[size_] = '\r';
    data_[size_ + 1] = '\n';
    size_ += 2;
  }
  virtual void drain() = 0;  // passes the buffered bytes on and empties it

 protected:
  ByteSink(std::uint8_t* data, std::size_t capacity) : data_(data), capacity_(capacity) {}
  ~ByteSink() = default;
  std::uint8_t* data_;
  std::size_t size_ = 0;
  std::size_t capacity_;
};

// Told of each bell as it is rung into the model.
class BellListener {
 public:
  virtual void bell_rung() = 0;

 protected:
  ~BellListener() = default;
};

// Blanks every cell and puts the cursor at row 1, column 1.
void model_reset(ScreenModel& screen);

// Blanks rows 1 to 24 and homes the cursor; row 25 is kept.
void model_clear(ScreenModel& screen);

// Moves the cursor; the caller has checked the range.
inline void model_place(ScreenModel& screen, int row, int column) {
  screen.row = row;
  screen.column = column;
  screen.changed = true;
}

// Writes one character into the cell at the cursor, wrapping first when the
// cursor is in pending_wrap; no control codes.
inline void model_write_cell(ScreenModel& screen, std::uint8_t code);

// A line end: rows 24 and 25 scroll the text_window; others go down a row.
inline void model_line_end(ScreenModel& screen);

// One character of printed text: control codes act as the console's table
// says, everything else is written into a cell.
void model_put_code(ScreenModel& screen, std::uint8_t code);

// One print item with the fit rule: starts a new row first when the item does
// not fit in the rest of a row it does not start; then a line end if asked.
// Character by character, for any text.
void model_print_item(ScreenModel& screen, const char* text, std::size_t length, bool line_end);

// A progress line, model_place(row, column) followed by model_print_item of
// `label` and of `number` with a line end, in a few moves for its common
// case: a label without control codes and both items fitting in the row
// from `column` on. `number` holds no control code (a number item); `row`
// and `column` are in range. Does what those three do and returns true; in
// any other case it changes nothing and returns false.
inline bool model_print_line(ScreenModel& screen, int row, int column, std::string_view label,
                             std::string_view number);

// A bell: counted, told to the bell listener, and put into the byte stream
// as code 7. The cursor and the cells do not change.
void model_bell(ScreenModel& screen);

// Output through the system console path ("*Break*", error reports): CR and
// LF move the cursor, and a line feed on row 25 scrolls all 25 rows.
void model_console_text(ScreenModel& screen, const char* text, std::size_t length);
void model_console_line_end(ScreenModel& screen);

// The lowest row holding anything but blanks, or 0 when the screen is blank.
int model_lowest_used_row(const ScreenModel& screen);

// Moves rows 1 to 24 up by one and blanks row 24.
void model_scroll_window(ScreenModel& screen);

inline void model_line_end(ScreenModel& screen) {
  if (screen.row >= kWindowRows) [[unlikely]] {
    model_scroll_window(screen);
    screen.row = kWindowRows;
  } else {
    ++screen.row;
  }
  screen.column = 1;
  screen.changed = true;
  if (screen.echo) screen.echo->put_line_end();
}

inline void model_write_cell(ScreenModel& screen, std::uint8_t code) {
  if (screen.column == kPendingWrapColumn) model_line_end(screen);
  screen.cells[screen.row - 1][screen.column - 1] = code;
  ++screen.column;
  screen.changed = true;
  if (screen.echo) screen.echo->put(code);
}

[[gnu::always_inline]] inline bool model_print_line(ScreenModel& screen, int row, int column,
                                                    std::string_view label,
                                                    std::string_view number) {
  const std::size_t length = label.size() + number.size();
  if (length > static_cast<std::size_t>(kPendingWrapColumn - column)) return false;
  if (!is_plain_text(label.data(), label.size())) return false;
  // The items and the line end go into the echo's buffer as it is, without
  // a drain in between.
  ByteSink* echo = screen.echo;
  if (echo && !echo->has_room(length + 2)) return false;
  std::uint8_t* cell = screen.cells[row - 1] + (column - 1);
  copy_bytes(cell, label.data(), label.size());
  copy_bytes(cell + label.size(), number.data(), number.size());
  screen.changed = true;
  // The stream takes the line as it now stands in its cells.
  if (row < kWindowRows) {
    if (echo) echo->append_line(cell, length);
    screen.row = row + 1;
    screen.column = 1;
  } else {
    if (echo) echo->append(cell, length);
    screen.row = row;
    screen.column = column + static_cast<int>(length);
    model_line_end(screen);  // scrolls
  }
  return true;
}
