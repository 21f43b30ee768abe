// A display and a key source that cost nothing, for benchmarks that measure
// the console's own work.
#pragma once

#include <string>

#include "console/console.h"
#include "console/display.h"
#include "console/key_source.h"

// A terminal display whose redraws cost nothing, so that only the screen
// model is measured. It takes the first change's notice and never draws,
// so the console tells it nothing more.
class IdleDisplay final : public Display {
 public:
  bool is_terminal() const override { return true; }
  void schedule_redraw() override { console_screen().redraw_scheduled = true; }
  void redraw_due() override {}
  void flush() override {}
  void show_cursor(bool) override {}
  void suspend() override {}
  void resume() override {}
  void hang_up() override {}
  void finish() override {}
};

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
