#include "terminal/screen_painter.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "console/cp437.h"
#include "host/write_fully.h"
#include "terminal/terminal_info.h"

namespace {

// Changed cells fewer than this many unchanged ones apart are written as one
// run, the unchanged cells again: cheaper than a cursor address between them.
constexpr int kJoinGap = 8;

// Room kept in the output for one more run: its cursor address and a row of
// glyphs. With less left, what is there is written first.
constexpr std::size_t kRunRoom = 64 + 3 * kScreenColumns;
constexpr std::size_t kOutputSize = 16384;

// The decimal digits of 1 to 999 at `out`; returns their end.
char* put_number(char* out, int number) {
  if (number >= 100) *out++ = static_cast<char>('0' + number / 100);
  if (number >= 10) *out++ = static_cast<char>('0' + number / 10 % 10);
  *out++ = static_cast<char>('0' + number % 10);
  return out;
}

}  // namespace

ScreenPainter::ScreenPainter(bool utf8)
    : utf8_(utf8),
      corner_scrolls_(terminfo_flag("am") && !terminfo_flag("xenl")),
      clear_(terminfo_string("clear")),
      ansi_address_(terminfo_raw_string("cup") == "\033[%i%p1%d;%p2%dH") {
  std::memset(shown_, ' ', sizeof shown_);
  out_.reserve(kOutputSize);
}

void ScreenPainter::cleared(int lines, int columns) {
  lines_ = lines;
  columns_ = columns;
  cursor_row_ = -1;
  cursor_column_ = -1;
  std::memset(shown_, ' ', sizeof shown_);
}

void ScreenPainter::clear(int lines, int columns) {
  out_ += clear_;
  cleared(lines, columns);
}

// The glyph where the locale can show it in one column, an ASCII look-alike
// otherwise.
void ScreenPainter::make_glyph(std::uint8_t code) {
  char32_t c = cp437_to_unicode(code);
  if (c >= 127 && !(utf8_ && wcwidth(static_cast<wchar_t>(c)) == 1)) {
    c = static_cast<unsigned char>(cp437_ascii_standin(code));
  }
  Glyph& shown = glyphs_[code];
  if (c < 0x80) {
    shown.bytes[0] = static_cast<char>(c);
    shown.size = 1;
  } else if (c < 0x800) {
    shown.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    shown.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    shown.size = 2;
  } else {
    shown.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    shown.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    shown.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    shown.size = 3;
  }
}

std::size_t ScreenPainter::put_glyphs(const std::uint8_t* cells, int count, char* out) {
  char* at = out;
  for (int c = 0; c < count; ++c) {
    const std::uint8_t code = cells[c];
    if (glyphs_[code].size == 0) make_glyph(code);
    const Glyph& shown = glyphs_[code];
    std::memcpy(at, shown.bytes, sizeof shown.bytes);  // whole, then counted
    at += shown.size;
  }
  return static_cast<std::size_t>(at - out);
}

void ScreenPainter::move_to(int row, int column) {
  if (row == cursor_row_ && column == cursor_column_) return;
  cursor_row_ = row;
  cursor_column_ = column;
  if (!ansi_address_) return terminfo_append_cursor_address(out_, row, column);
  char address[16] = {'\033', '['};
  char* end = put_number(address + 2, row + 1);
  *end++ = ';';
  end = put_number(end, column + 1);
  *end++ = 'H';
  out_.append(address, static_cast<std::size_t>(end - address));
}

void ScreenPainter::paint(const ScreenModel& screen, bool place_cursor, int cursor_row, int cursor_column, int fd) {
  const int rows = std::min(lines_, kScreenRows);
  const int columns = std::min(columns_, kScreenColumns);
  // The terminal's last cell, when it is one of the model's.
  const int corner_row = corner_scrolls_ && lines_ <= kScreenRows ? lines_ - 1 : -1;
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* cells = screen.cells[r];
    std::uint8_t* shown = shown_[r];
    if (std::memcmp(shown, cells, static_cast<std::size_t>(columns)) == 0) continue;
    const int end = r == corner_row && columns == columns_ ? columns - 1 : columns;
    for (int first = 0; first < end; ++first) {
      if (shown[first] == cells[first]) continue;
      int last = first;
      for (int c = first + 1; c < end && c - last <= kJoinGap; ++c) {
        if (shown[c] != cells[c]) last = c;
      }
      if (out_.size() + kRunRoom > out_.capacity()) {
        write_fully(fd, out_.data(), out_.size());
        out_.clear();
      }
      move_to(r, first);
      const int count = last - first + 1;
      char glyphs[3 * kScreenColumns];
      out_.append(glyphs, put_glyphs(cells + first, count, glyphs));
      std::memcpy(shown + first, cells + first, static_cast<std::size_t>(count));
      // After the last column the cursor waits to wrap, or has wrapped: not
      // known.
      cursor_column_ = last + 1 < columns_ ? last + 1 : -1;
      first = last;
    }
  }
  if (place_cursor) move_to(cursor_row, cursor_column);
  if (out_.empty()) return;
  write_fully(fd, out_.data(), out_.size());
  out_.clear();
}
