// A display and a key source that show and take nothing: the console of
// --quiet, and of the benchmarks that measure the console's own work.
#pragma once

#include <string>

#include "console/console.h"
#include "console/display.h"
#include "console/key_source.h"

// A display that draws nothing and rings no bell. It takes the first
// change's notice and never draws, so the console tells it nothing more.
// `terminal` is what it says it is: a benchmark measures the console as
// it works for a terminal.
class SilentDisplay final : public Display {
 public:
  explicit SilentDisplay(bool terminal) : terminal_(terminal) {}
  bool is_terminal() const override { return terminal_; }
  void schedule_redraw() override { console_screen().redraw_scheduled = true; }
  void redraw_due() override {}
  void flush() override {}
  void show_cursor(bool) override {}
  void suspend() override {}
  void resume() override {}
  void hang_up() override {}
  void finish() override {}

 private:
  bool terminal_;
};

// No keys, and an input that has ended, so that a key wait ends at once.
class NoKeys final : public KeySource {
 public:
  bool is_terminal() const override { return false; }
  std::string take_key() override { return {}; }
  bool wait_for_input(int) override { return false; }
  void discard_keys() override {}
  bool read_line(std::string& line) override {
    line.clear();
    return false;
  }
};
