#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <string>

#include "console/screen_model.h"
#include "terminal/screen_painter.h"
// Last: it defines macros with common names (lines, columns, ...).
#include <term.h>

namespace {

// A painter for an 80 x 25 xterm whose bytes go into a pipe.
class ScreenPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(pipe_, O_NONBLOCK), 0);
    ASSERT_TRUE(load_terminal("xterm-256color"));
    model_reset(screen_);
    // wcwidth() tells the glyphs' widths by the locale's character set.
    ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  }
  void TearDown() override {
    free_terminal();
    setlocale(LC_CTYPE, "C");
    close(pipe_[0]);
    close(pipe_[1]);
  }

  // Makes `name`'s terminfo entry the current terminal's, the one loaded
  // before freed (the library keeps each one it loads until it is freed).
  bool load_terminal(const char* name) {
    free_terminal();
    int status = 0;
    const bool loaded = setupterm(name, pipe_[1], &status) == OK;
    EXPECT_TRUE(loaded) << "no terminfo entry for " << name;
    return loaded;
  }
  void free_terminal() {
    if (cur_term != nullptr) del_curterm(cur_term);
  }

  // What one paint wrote.
  std::string paint(ScreenPainter& painter, bool place_cursor = false, int row = 0, int column = 0) {
    painter.paint(screen_, place_cursor, row, column, pipe_[1]);
    std::string written;
    char buffer[4096];
    ssize_t count;
    while ((count = read(pipe_[0], buffer, sizeof buffer)) > 0) written.append(buffer, static_cast<std::size_t>(count));
    return written;
  }
  void put(int row, int column, const char* text) {
    std::memcpy(&screen_.cells[row][column], text, std::strlen(text));
  }

  int pipe_[2] = {-1, -1};
  ScreenModel screen_;
};

TEST_F(ScreenPainterTest, WritesTheChangedRunsAtTheirAddresses) {
  struct Case {
    const char* what;
    void (*change)(ScreenModel&);
    bool place_cursor;
    int row;
    int column;
    std::string expected;
  };
  const Case cases[] = {
      {"one cell", [](ScreenModel& s) { s.cells[2][10] = '7'; }, false, 0, 0, "\033[3;11H7"},
      {"changes a few cells apart, one run",
       [](ScreenModel& s) { s.cells[4][5] = 'a'; s.cells[4][12] = 'b'; }, false, 0, 0, "\033[5;6Ha      b"},
      {"changes far apart, two runs",
       [](ScreenModel& s) { s.cells[4][5] = 'a'; s.cells[4][30] = 'b'; }, false, 0, 0, "\033[5;6Ha\033[5;31Hb"},
      {"rows in order", [](ScreenModel& s) { s.cells[9][0] = 'y'; s.cells[1][79] = 'x'; }, false, 0, 0,
       "\033[2;80Hx\033[10;1Hy"},
      {"the cursor placed after the text needs no address",
       [](ScreenModel& s) { std::memcpy(s.cells[3], "abc", 3); }, true, 3, 3, "\033[4;1Habc"},
      {"the cursor placed elsewhere", [](ScreenModel& s) { s.cells[0][0] = 'z'; }, true, 5, 7, "\033[1;1Hz\033[6;8H"},
      {"code page 437 glyphs in UTF-8", [](ScreenModel& s) { s.cells[0][0] = 0xB3; s.cells[0][1] = 0x01; },
       false, 0, 0, "\033[1;1H\u2502\u263A"},
      {"nothing changed", [](ScreenModel&) {}, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    ScreenPainter painter(true);
    painter.cleared(25, 80);
    model_reset(screen_);
    c.change(screen_);
    EXPECT_EQ(paint(painter, c.place_cursor, c.row, c.column), c.expected) << c.what;
    EXPECT_EQ(paint(painter, c.place_cursor, c.row, c.column), "") << c.what << ": painted again";
  }
}

TEST_F(ScreenPainterTest, ShowsOnlyWhatFitsAndClearsFirstWhenAsked) {
  ScreenPainter painter(false);
  painter.clear(10, 40);
  screen_.cells[0][39] = 0xB3;  // an ASCII look-alike outside UTF-8
  screen_.cells[0][40] = 'x';   // beyond the terminal's columns
  screen_.cells[10][0] = 'y';   // below its lines
  EXPECT_EQ(paint(painter), "\033[H\033[2J\033[1;40H|");
  // A terminal cleared again after growing shows what did not fit before.
  painter.cleared(25, 80);
  EXPECT_EQ(paint(painter), "\033[1;40H|x\033[11;1Hy");
}

TEST_F(ScreenPainterTest, OtherCursorAddressesComeFromTheTerminfoEntry) {
  ASSERT_TRUE(load_terminal("vt52"));
  ScreenPainter painter(false);
  painter.clear(24, 80);
  screen_.cells[2][10] = 'a';
  EXPECT_EQ(paint(painter, true, 0, 1), "\033H\033J\033Y\"*a\033Y !");
}

}  // namespace
