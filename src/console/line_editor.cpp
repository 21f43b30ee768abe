#include "console/line_editor.h"

#include <algorithm>

#include "base/break_check.h"
#include "console/display.h"
#include "console/key_source.h"

namespace {

// Scan codes of the editing keys (after code 0).
constexpr int kHome = 71, kUp = 72, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
              kInsert = 82, kDelete = 83, kCtrlLeft = 115, kCtrlRight = 116,
              kCtrlEnd = 117;

struct Editor {
  ScreenModel& screen;
  Display& display;
  std::string text;
  std::size_t cursor = 0;  // index into text
  bool insert_mode = false;
  int start_row;
  int start_column;
  // The row the text goes on after its first row: the row below it. When
  // that is below the text_window (from row 24, or from row 25, which does
  // not scroll), it is 25 until the first wrap scrolls the window and puts
  // it on row 24.
  int next_row;
  std::uint32_t scrolls_seen;
  std::size_t drawn_length = 0;
};

int next_row_below(int row) { return row < kScreenRows ? row + 1 : kScreenRows; }

// Rung into the model; the display sounds it when it shows the line.
void bell(Editor& editor) { model_bell(editor.screen); }

// Follows the text up when the window scrolled under it (a first row on
// row 25 stays).
void follow_scrolls(Editor& editor) {
  const int scrolls = static_cast<int>(editor.screen.scroll_count - editor.scrolls_seen);
  if (editor.start_row <= kWindowRows) editor.start_row -= scrolls;
  editor.next_row -= scrolls;
  editor.scrolls_seen = editor.screen.scroll_count;
}

// The screen row of the text's row `segment` (0 for the first).
int segment_row(const Editor& editor, int segment) {
  return segment == 0 ? editor.start_row : editor.next_row + segment - 1;
}

// Puts the cursor on the screen place of text index `index`. A place just
// past the end of a row is that row's pending_wrap when `as_written` (as
// after writing the text) or when the next row is below the window;
// otherwise it is the next row's start.
void place_at(Editor& editor, std::size_t index, bool as_written) {
  const int offset = editor.start_column - 1 + static_cast<int>(index);
  int segment = offset / kScreenColumns;
  int column = offset % kScreenColumns + 1;
  if (segment > 0 && column == 1 && (as_written || segment_row(editor, segment) > kWindowRows)) {
    --segment;
    column = kPendingWrapColumn;
  }
  const int row = segment_row(editor, segment);
  editor.screen.row = row < 1 ? 1 : row;
  editor.screen.column = column;
  editor.screen.changed = true;
}

// Draws the text from its start, blanks what a longer earlier text left, and
// puts the cursor at the edit position. Writing through the model wraps and
// scrolls as printing does; once the text has a row below its first, it is
// written there directly, so that a first row on row 25 does not scroll
// the window again at every key.
void redraw(Editor& editor) {
  ScreenModel& screen = editor.screen;
  screen.row = editor.start_row;
  screen.column = editor.start_column;
  ByteSink* echo = screen.echo;
  screen.echo = nullptr;  // typing is not part of the output stream
  const std::size_t first_row_cells = static_cast<std::size_t>(kPendingWrapColumn - editor.start_column);
  const std::size_t cells = std::max(editor.text.size(), editor.drawn_length);
  for (std::size_t i = 0; i < cells; ++i) {
    if (i == first_row_cells && editor.next_row <= kWindowRows) model_place(screen, editor.next_row, 1);
    model_write_cell(screen, i < editor.text.size() ? static_cast<std::uint8_t>(editor.text[i]) : ' ');
  }
  screen.echo = echo;
  follow_scrolls(editor);
  editor.drawn_length = editor.text.size();
  place_at(editor, editor.cursor, false);
}

void enter_character(Editor& editor, char c) {
  if (editor.insert_mode || editor.cursor == editor.text.size()) {
    if (editor.text.size() >= kLineLimit) return bell(editor);
    editor.text.insert(editor.cursor, 1, c);
  } else {
    editor.text[editor.cursor] = c;
  }
  ++editor.cursor;
}

bool is_blank(char c) { return c == ' '; }

std::size_t previous_word(const std::string& text, std::size_t at) {
  while (at > 0 && is_blank(text[at - 1])) --at;
  while (at > 0 && !is_blank(text[at - 1])) --at;
  return at;
}

std::size_t next_word(const std::string& text, std::size_t at) {
  while (at < text.size() && !is_blank(text[at])) ++at;
  while (at < text.size() && is_blank(text[at])) ++at;
  return at;
}

void handle_extended(Editor& editor, int scan) {
  std::string& text = editor.text;
  switch (scan) {
    case kInsert:
      editor.insert_mode = !editor.insert_mode;
      return;
    case kDelete:
      if (editor.cursor < text.size()) text.erase(editor.cursor, 1);
      return;
    case kUp:
    case kDown:
    case 0:  // a key the console has no code for, such as a typed euro sign
      return bell(editor);
    case kLeft:
      if (editor.cursor > 0) --editor.cursor;
      break;
    case kRight:
      if (editor.cursor < text.size()) {
        ++editor.cursor;
      } else {
        enter_character(editor, ' ');
      }
      break;
    case kCtrlLeft:
      editor.cursor = previous_word(text, editor.cursor);
      break;
    case kCtrlRight:
      editor.cursor = next_word(text, editor.cursor);
      break;
    case kHome:
      editor.cursor = 0;
      break;
    case kEnd:
      editor.cursor = text.size();
      break;
    case kCtrlEnd:
      text.erase(editor.cursor);
      break;
    default:
      return;  // other function keys are not editing keys
  }
  editor.insert_mode = false;  // the cursor keys, Home, End and Ctrl+End
}

// Returns true when the key ends the line.
bool handle_key(Editor& editor, const std::string& key) {
  if (key.size() == 2 && key[0] == '\0') {
    handle_extended(editor, static_cast<unsigned char>(key[1]));
    return false;
  }
  const auto code = static_cast<unsigned char>(key[0]);
  std::string& text = editor.text;
  switch (code) {
    case 13:
      return true;
    case 8:
      if (editor.cursor > 0) {
        text.erase(--editor.cursor, 1);
      } else if (!text.empty()) {
        text.erase(0, 1);
      }
      return false;
    case 9:
      for (std::size_t n = 8 - editor.cursor % 8; n > 0; --n) {
        const std::size_t before = editor.cursor;
        enter_character(editor, ' ');
        if (editor.cursor == before) break;  // the line is full
      }
      return false;
    case 27:
      text.clear();
      editor.cursor = 0;
      editor.insert_mode = false;
      return false;
    case 3:  // Ctrl+C or Ctrl+\ that reached us as a key: a break
    case 28:
      break_signals::pending.fetch_or(break_signals::kBreakKey);
      check_break();
      return false;
    default:
      if (code < 32) {
        bell(editor);
      } else {
        enter_character(editor, static_cast<char>(code));
      }
      return false;
  }
}

}  // namespace

std::string edit_line(ScreenModel& screen, Display& display, KeySource& keys) {
  if (screen.column == kPendingWrapColumn) model_line_end(screen);
  Editor editor{screen, display, {}, 0, false, screen.row, screen.column,
                next_row_below(screen.row), screen.scroll_count, 0};
  display.show_cursor(true);
  for (;;) {
    check_break();
    const std::string key = keys.take_key();
    if (key.empty()) {
      display.flush();
      if (keys.wait_for_input(-1)) continue;
      break;  // the input has ended: take the line as it stands
    }
    if (handle_key(editor, key)) break;
    redraw(editor);
  }
  display.show_cursor(false);
  place_at(editor, editor.text.size(), true);
  model_line_end(screen);
  return editor.text;
}
