// The 25 x 80 character screen in memory: cells, cursor, wrapping, line
// ends and scrolling. Displays show it; nothing here touches the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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
  void put(const std::uint8_t* bytes, std::size_t count) {
    if (capacity_ - size_ < count) drain();
    if (count > capacity_) {
      for (std::size_t i = 0; i < count; ++i) put(bytes[i]);
      return;
    }
    std::memcpy(data_ + size_, bytes, count);
    size_ += count;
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
void model_place(ScreenModel& screen, int row, int column);

// Writes one character into the cell at the cursor, wrapping first when the
// cursor is in pending_wrap; no control codes.
inline void model_write_cell(ScreenModel& screen, std::uint8_t code);

// A line end: rows 24 and 25 scroll the text_window; others go down a row.
void model_line_end(ScreenModel& screen);

// One character of printed text: control codes act as the console's table
// says, everything else is written into a cell.
void model_put_code(ScreenModel& screen, std::uint8_t code);

// One print item with the fit rule: starts a new row first when the item does
// not fit in the rest of a row it does not start; then a line end if asked.
void model_print_item(ScreenModel& screen, const char* text, std::size_t length, bool line_end);

// model_print_item for an item known to hold no control code and at most
// 80 characters, such as a number: after the fit rule it always fits.
void model_print_plain_item(ScreenModel& screen, const char* text, std::size_t length,
                            bool line_end);

// A bell: counted, told to the bell listener, and put into the byte stream
// as code 7. The cursor and the cells do not change.
void model_bell(ScreenModel& screen);

// Output through the system console path ("*Break*", error reports): CR and
// LF move the cursor, and a line feed on row 25 scrolls all 25 rows.
void model_console_text(ScreenModel& screen, const char* text, std::size_t length);
void model_console_line_end(ScreenModel& screen);

// The lowest row holding anything but blanks, or 0 when the screen is blank.
int model_lowest_used_row(const ScreenModel& screen);

inline void model_write_cell(ScreenModel& screen, std::uint8_t code) {
  if (screen.column == kPendingWrapColumn) model_line_end(screen);
  screen.cells[screen.row - 1][screen.column - 1] = code;
  ++screen.column;
  screen.changed = true;
  if (screen.echo) screen.echo->put(code);
}
