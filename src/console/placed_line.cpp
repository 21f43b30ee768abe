/*
 * Builds a placed line's text and limits once, so that later prints change only digits, and holds
 * the slower routes those prints take when the quick copy is ruled out.
 */
#include "console/placed_line.h"

#include <algorithm>

void set_placed_line(PlacedLine& line, int row, int column, std::string_view label,
                     std::int32_t count) {
  line.row = row;
  line.column = column;
  line.label = label.substr(0, kScreenColumns);
  std::memcpy(line.text, line.label.data(), line.label.size());
  char* const number = line.text + line.label.size();
  // A negative count becomes 0, since print_placed_step carries upward through the digits and
  // ignores the sign position.
  const std::size_t length = format_long(count < 0 ? 0 : count, number);
  std::memcpy(number + length, " \r\n", 3);
  line.length = line.label.size() + length + 1;
  // The quick way puts the line in its row without the fit rule and goes
  // down a row after it; it takes no control code.
  const bool quick = row >= 1 && row < kWindowRows && column >= 1 && column <= kScreenColumns &&
                     is_plain_text(line.label.data(), line.label.size());
  line.cell = quick ? console_detail::screen.cells[row - 1] + (column - 1) : nullptr;
  // The tighter of the row's remaining cells and one copy less CR LF: 30 bytes at column 1, 21 at
  // column 60.
  line.fit = quick ? std::min<std::size_t>(kPendingWrapColumn - column, kPlacedLineCopy - 2) : 0;
}

void placed_line_detail::print_steps(const PlacedLine& line) {
  console_detail::print_progress_steps(
      line.row, line.column, line.label,
      std::string_view(line.text + line.label.size(), line.length - line.label.size()));
  forget_progress_line();
}

void placed_line_detail::print_large_record(const PlacedLine& line, std::int64_t record) {
  char number[kNumberTextMax + 1];
  // Seven digits at most: 12345678 gives " 1.234568E+07". The local buffer leaves the line's own
  // text and length alone.
  const std::size_t length = format_single(static_cast<float>(record), number);
  number[length] = ' ';
  console_detail::print_progress_steps(line.row, line.column, line.label,
                                       std::string_view(number, length + 1));
  forget_progress_line();
}
