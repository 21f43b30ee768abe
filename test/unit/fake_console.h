// A console attached to a display and keys that live in memory, for tests.
#pragma once

#include <deque>
#include <string>

#include "console/console.h"
#include "console/display.h"
#include "console/key_source.h"
#include "console/screen_model.h"

// A display that "draws" at once whenever it is told of a change, and
// counts the bells it would ring then.
class FakeDisplay : public Display {
 public:
  explicit FakeDisplay(bool terminal = true) : terminal_(terminal) {}
  bool is_terminal() const override { return terminal_; }
  void schedule_redraw() override {
    ++schedules;
    take_bells();
  }
  void redraw_due() override { take_bells(); }
  void flush() override {
    ++flushes;
    take_bells();
  }
  void show_cursor(bool visible) override { cursor_shown = visible; }
  void suspend() override {}
  void resume() override {}
  void hang_up() override {}
  void finish() override {}

  int schedules = 0, flushes = 0, bells = 0;
  bool cursor_shown = false;

 private:
  void take_bells() {
    const std::uint32_t count = console_screen().bell_count;
    bells += static_cast<int>(count - bells_seen_);
    bells_seen_ = count;
  }
  bool terminal_;
  std::uint32_t bells_seen_ = console_screen().bell_count;
};

// Keys handed out one by one; lines for the stream form of input_line.
class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(bool terminal = true) : terminal_(terminal) {}
  bool is_terminal() const override { return terminal_; }
  std::string take_key() override {
    if (keys.empty()) return {};
    std::string key = keys.front();
    keys.pop_front();
    return key;
  }
  bool wait_for_input(int) override { return !keys.empty(); }
  void discard_keys() override { keys.clear(); }
  bool read_line(std::string& line) override {
    if (lines.empty()) {
      line.clear();
      return false;
    }
    line = lines.front();
    lines.pop_front();
    return true;
  }

  // Adds each character of `text` as a key.
  void type(const std::string& text) {
    for (char c : text) keys.push_back(std::string(1, c));
  }
  void press(int scan) { keys.push_back(std::string{'\0', static_cast<char>(scan)}); }

  std::deque<std::string> keys;
  std::deque<std::string> lines;

 private:
  bool terminal_;
};

// The text of row `row` (1-based) of the console's screen.
inline std::string screen_row(int row) {
  const auto& cells = console_screen().cells[row - 1];
  return std::string(reinterpret_cast<const char*>(cells), kScreenColumns);
}

// The row's text with trailing blanks removed.
inline std::string screen_text(int row) {
  std::string text = screen_row(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
