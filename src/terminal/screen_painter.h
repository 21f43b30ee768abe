// The bytes that bring a terminal from the cells it shows to the screen
// model's: each run of changed cells at its cursor address, a whole redraw
// in one write. The curses library keeps the terminal's modes and keys and
// clears the screen after a resize or a pause; the cells are written here,
// so that a redraw of a few changed digits costs a few cursor addresses and
// glyphs, not a comparison of every cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/screen_model.h"

class ScreenPainter {
 public:
  // Reads the current terminal's capabilities; `utf8`: glyphs are written
  // in UTF-8, else as their ASCII look-alikes.
  explicit ScreenPainter(bool utf8);

  // The terminal of `lines` x `columns` was cleared: it shows blanks, and
  // where the cursor stands is not known.
  void cleared(int lines, int columns);

  // Whether the terminal has a string that clears it.
  bool can_clear() const { return !clear_.empty(); }
  // Clears the terminal of `lines` x `columns` with the next paint.
  void clear(int lines, int columns);

  // Adds what changed in the rows and columns the terminal shows, and then,
  // when `place_cursor`, the cursor address of 0-based `cursor_row`,
  // `cursor_column`; writes it all to `fd`.
  void paint(const ScreenModel& screen, bool place_cursor, int cursor_row, int cursor_column, int fd);

  // Puts the bytes written for `count` cells at `out`, which has room for
  // 3 bytes a cell; returns how many.
  std::size_t put_glyphs(const std::uint8_t* cells, int count, char* out);

 private:
  struct Glyph {
    char bytes[3];
    std::uint8_t size;  // 0: not made yet
  };
  void make_glyph(std::uint8_t code);
  void move_to(int row, int column);

  bool utf8_;
  // A terminal that scrolls when its last cell is written (automatic
  // margins without the delayed wrap): that cell is left alone.
  bool corner_scrolls_;
  std::string clear_;  // the terminal's clear_screen, padding removed
  // The terminal's cursor_address is the ANSI one, "ESC [ row ; column H"
  // counted from 1: written here, not formatted by the terminfo library
  // (printf for each number).
  bool ansi_address_;
  int lines_ = 0;
  int columns_ = 0;
  int cursor_row_ = -1;  // -1: not known
  int cursor_column_ = -1;
  std::uint8_t shown_[kScreenRows][kScreenColumns];
  Glyph glyphs_[256] = {};
  std::string out_;  // reserved once: a redraw makes no allocation
};
