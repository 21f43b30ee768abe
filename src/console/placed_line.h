// A progress line printed again and again at one place, as the random
// read/write pass prints its three for every record: a record number drawn
// anew each time, or a count that rises by one. The line keeps its text
// (label, number item, CR LF) between prints; a print rewrites only the
// digits and copies the text into the line's cells and the stream's buffer,
// with the checks that hold for a whole pass made once when the line is set
// and those that hold for a record once per record (placed_lines_ready).
// Each print does what print_progress, print_progress_long for a count,
// does to the screen model and the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/break_check.h"
#include "base/byte_runs.h"
#include "console/console.h"
#include "console/number_text.h"
#include "console/progress_run.h"
#include "console/screen_model.h"

// Every copy of a line's text is this many bytes, whatever the line's size:
// a fixed size copies in a few moves.
inline constexpr std::size_t kPlacedLineCopy = 32;

struct PlacedLine {
  int row = 1;
  int column = 1;
  std::string_view label;
  std::uint8_t* cell = nullptr;  // the line's first cell
  std::size_t length = 0;        // of the label and the number item
  // The longest label and number item that fits in the row and, with CR LF,
  // in one copy; 0 when the line never goes the quick way (a row that
  // scrolls, a label with control codes, a place out of range).
  std::size_t fit = 0;
  // The label, the number item, CR LF, then anything; room for a whole copy
  // after the longest label and item.
  char text[kScreenColumns + kNumberTextMax + 2];
};

// Sets `line` at `row`, `column` with `label` (at most 80 bytes; kept by
// reference, as the loops' literals are) and the count `count` (from 0 up)
// for print_placed_step to step from.
void set_placed_line(PlacedLine& line, int row, int column, std::string_view label,
                     std::int32_t count = 0);

// True when the next `prints` prints of placed lines may go the quick way:
// no progress run waits to be settled and the stream's buffer, if any, has
// room for a whole copy of each. Made once per record, before its prints;
// nothing between them settles or fills the buffer but those prints.
inline bool placed_lines_ready(std::size_t prints);

// print_progress(row, column, label, record) for a record number from 0 up.
inline void print_placed_record(PlacedLine& line, std::int64_t record, bool ready);

// Steps the line's count by one and prints it as print_progress_long does;
// the caller keeps the count within the 32-bit range. A record number
// printed on the line leaves no count to step.
inline void print_placed_step(PlacedLine& line, bool ready);

namespace placed_line_detail {

// Where the digits begin in the line's text: after the label and the sign
// position.
inline std::size_t digits_at(const PlacedLine& line) { return line.label.size() + 1; }

// The line's text up to `line.length`, printed step by step with every
// check (console_detail::print_progress_steps).
void print_steps(const PlacedLine& line);

// A record number at or above 10^7, which prints as a single-precision
// value.
void print_large_record(const PlacedLine& line, std::int64_t record);

// The line's text, `line.length` bytes followed by CR LF, into its cells
// and the stream's buffer, with the cursor and the display told as
// model_print_line and print_progress_line leave them.
[[gnu::always_inline]] inline void put_text(const PlacedLine& line) {
  ScreenModel& screen = console_detail::screen;
  copy_bytes(line.cell, line.text, line.length);
  if (ByteSink* echo = screen.echo) {
    std::memcpy(echo->end(), line.text, kPlacedLineCopy);
    echo->added(line.length + 2);
  }
  screen.row = line.row + 1;
  screen.column = 1;
  screen.changed = true;
  forget_progress_line();
  console_detail::note_change();
}

}  // namespace placed_line_detail

inline bool placed_lines_ready(std::size_t prints) {
  const ScreenModel& screen = console_detail::screen;
  return progress_run_detail::run.limit < 0 &&
         (screen.echo == nullptr || screen.echo->room() >= prints * kPlacedLineCopy);
}

[[gnu::always_inline]] inline void print_placed_record(PlacedLine& line, std::int64_t record,
                                                       bool ready) {
  using namespace placed_line_detail;
  // Below 10^7 the number item is a blank, the digits and a blank.
  if (static_cast<std::uint64_t>(record) >= 10000000) [[unlikely]] {
    print_large_record(line, record);
    return;
  }
  char* const digits = line.text + digits_at(line);
  const std::size_t count = number_text_detail::write_digits(static_cast<std::uint32_t>(record), digits);
  std::memcpy(digits + count, " \r\n", 3);
  line.length = digits_at(line) + count + 1;
  if (!ready || line.length > line.fit || signal_pending()) [[unlikely]] {
    print_steps(line);
    return;
  }
  put_text(line);
}

[[gnu::always_inline]] inline void print_placed_step(PlacedLine& line, bool ready) {
  using namespace placed_line_detail;
  char* at = line.text + line.length - 2;  // the last digit
  while (*at == '9') *at-- = '0';
  if (at != line.text + line.label.size()) {
    ++*at;
  } else {
    // All nines: a 1 and one digit more.
    at[1] = '1';
    std::memcpy(line.text + line.length - 1, "0 \r\n", 4);
    ++line.length;
  }
  if (!ready || line.length > line.fit || signal_pending()) [[unlikely]] {
    print_steps(line);
    return;
  }
  put_text(line);
}
