// The line editor fed arbitrary keys through the key seam, starting from
// any place on the screen: the line it returns stays within 255 characters,
// holds no control code and is what the screen shows, and the screen
// model's cursor stays on the screen after every key.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/program_end.h"
#include "console/line_editor.h"
#include "fake_console.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void check_cursor(const ScreenModel& screen) {
  require(screen.row >= 1 && screen.row <= kScreenRows);
  require(screen.column >= 1 && screen.column <= kPendingWrapColumn);
}

// Hands out the keys one by one, checking the screen before each.
class CheckedKeys final : public ScriptedKeys {
 public:
  CheckedKeys() : ScriptedKeys(false) {}
  std::string take_key() override {
    check_cursor(console_screen());
    return ScriptedKeys::take_key();
  }
};

// The cells from `row`, `column` onwards in reading order hold `text`.
void check_shown(const ScreenModel& screen, int row, int column, const std::string& text) {
  for (const char c : text) {
    if (column > kScreenColumns) {
      ++row;
      column = 1;
    }
    require(row <= kScreenRows && screen.cells[row - 1][column - 1] == static_cast<std::uint8_t>(c));
    ++column;
  }
}

}  // namespace

// Input: the start row and column, then keys: a 0 byte and the next byte
// are an extended key (code 0 and a scan code), any other byte a key with
// that character code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static FakeDisplay display(false);
  static CheckedKeys keys;
  attach_console(&display, &keys);
  ScreenModel& screen = console_screen();
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column)
      screen.cells[row][column] = static_cast<std::uint8_t>('A' + (row + column) % 26);
  screen.row = 1 + data[0] % kScreenRows;
  screen.column = 1 + data[1] % kPendingWrapColumn;
  // Where the line starts: a cursor in pending_wrap goes to the next row.
  int start_row = screen.row;
  int start_column = screen.column;
  if (start_column == kPendingWrapColumn) {
    start_row = start_row < kWindowRows ? start_row + 1 : kWindowRows;
    start_column = 1;
  }
  const std::uint32_t scrolls_before = screen.scroll_count + (screen.column == kPendingWrapColumn && screen.row >= kWindowRows);

  keys.keys.clear();
  for (std::size_t i = 2; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      keys.press(data[++i]);
    } else {
      keys.keys.push_back(std::string(1, static_cast<char>(data[i])));
    }
  }

  std::string line;
  try {
    line = edit_line(screen, display, keys);
  } catch (const ProgramEnd&) {
    check_cursor(screen);  // Ctrl+C typed: a break
    return 0;
  }
  require(line.size() <= kLineLimit);
  for (const char c : line) require(static_cast<unsigned char>(c) >= 32);
  check_cursor(screen);
  require(screen.column == 1);
  // A line started in the window has moved up by one row per scroll; a
  // first row on row 25 stays there and wraps onto the window.
  const int scrolled = static_cast<int>(screen.scroll_count - scrolls_before);
  if (start_row <= kWindowRows && start_row - scrolled >= 1)
    check_shown(screen, start_row - scrolled, start_column, line);
  return 0;
}
