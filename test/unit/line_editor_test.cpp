/*
 * Scripted keys are fed to edit_line, and the tests check the line it returns, the screen model it
 * draws on, or both. The fixture owns the display and the keys, but the screen comes from
 * console_screen() and is shared, so a test that edits several lines resets it and empties the key
 * list before each one. Every script that is to return a line ends with "\r". Bells and scrolls
 * are counted as differences from a value read beforehand.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include "base/break_check.h"
#include "base/program_end.h"
#include "fake_console.h"

namespace {

// Codes for press(), which are separate from the characters given to type(): kLeft is 75, which as
// a character would be 'K'.
constexpr int kHome = 71, kUp = 72, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kInsert = 82,
              kDelete = 83, kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117;

class LineEditorTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so the console has to be pointed at the
  // new display and keys each time.
  void SetUp() override { attach_console(&display, &keys); }
  std::string edit() { return edit_line(console_screen(), display, keys); }
  FakeDisplay display;
  ScriptedKeys keys;
};

TEST_F(LineEditorTest, EditingKeys) {
  struct Step {
    const char* name;
    void (*script)(ScriptedKeys&);
    const char* want;
  };
  // Typing overwrites unless Insert was pressed, and Enter returns the whole line wherever the
  // cursor stands. In the first step two moves left from the end of "abc" reach 'b', X replaces
  // it, and the 'c' behind the cursor is still returned.
  const Step steps[] = {
      {"overwrite", [](ScriptedKeys& k) { k.type("abc"); k.press(kLeft); k.press(kLeft); k.type("X"); }, "aXc"},
      {"insert", [](ScriptedKeys& k) { k.type("abc"); k.press(kHome); k.press(kInsert); k.type("XY"); }, "XYabc"},
      {"cursor keys end insert mode",
       [](ScriptedKeys& k) { k.type("abc"); k.press(kHome); k.press(kInsert); k.press(kRight); k.type("Z"); }, "aZc"},
      {"backspace", [](ScriptedKeys& k) { k.type("abc\b"); }, "ab"},
      {"backspace at the first position", [](ScriptedKeys& k) { k.type("abc"); k.press(kHome); k.type("\b"); }, "bc"},
      {"delete", [](ScriptedKeys& k) { k.type("abc"); k.press(kHome); k.press(kDelete); }, "bc"},
      {"right at the end enters a blank", [](ScriptedKeys& k) { k.type("ab"); k.press(kRight); k.type("c"); }, "ab c"},
      {"word moves",
       [](ScriptedKeys& k) { k.type("one two three"); k.press(kCtrlLeft); k.press(kCtrlLeft); k.type("T");
                             // The two moves left go from the end to "three" and then to "two",
                             // where T replaces the 't'. The move right then goes to the start of
                             // "three" for the X.
                             k.press(kCtrlRight); k.type("X"); }, "one Two Xhree"},
      {"ctrl+end erases to the end", [](ScriptedKeys& k) { k.type("abcdef"); k.press(kHome); k.press(kRight); k.press(kCtrlEnd); }, "a"},
      {"esc erases everything", [](ScriptedKeys& k) { k.type("abc\x1b" "d"); }, "d"},
      {"end", [](ScriptedKeys& k) { k.type("abc"); k.press(kHome); k.press(kEnd); k.type("d"); }, "abcd"},
      {"tab to a multiple of 8", [](ScriptedKeys& k) { k.type("ab\tc"); }, "ab      c"},
      {"up, down and control keys are refused", [](ScriptedKeys& k) { k.press(kUp); k.type("a\x02"); }, "a"},
  };
  for (const Step& step : steps) {
    model_reset(console_screen());
    keys.keys.clear();
    step.script(keys);
    keys.type("\r");
    EXPECT_EQ(edit(), step.want) << step.name;
  }
}

TEST_F(LineEditorTest, RefusedKeysRingTheBellThroughTheScreen) {
  const std::uint32_t bells = console_screen().bell_count;
  keys.press(kUp);
  keys.press(0);  // a key with no code, such as a typed euro sign
  keys.type("a\x07");
  keys.press(kDown);
  keys.type("\r");
  EXPECT_EQ(edit(), "a");
  // The four are Up, the key without a code, Ctrl+G and Down; the accepted 'a' and Enter ring
  // nothing.
  EXPECT_EQ(console_screen().bell_count - bells, 4u);
}

// With the terminal's signal keys off, Ctrl+C and Ctrl+\ come as keys.
TEST_F(LineEditorTest, CtrlCAndCtrlBackslashTypedAsKeysBreak) {
  for (const char* key : {"\x03", "\x1c"}) {
    model_reset(console_screen());
    keys.keys.clear();
    // The break has to end the line at once: "cd" stays unread and must not show on the screen.
    keys.type(std::string("ab") + key + "cd\r");
    // Neither value can come from the expected break, so an edit() that returns without throwing
    // fails the checks below. The wanted status 130 is 128 plus SIGINT's number 2, and it is the
    // same for Ctrl+\.
    int status = -1;
    int signal = -1;
    try {
      edit();
    } catch (const ProgramEnd& end) {
      status = end.status;
      signal = end.signal;
    }
    // As the shell shows SIGINT's death, but no signal came.
    EXPECT_EQ(status, 130) << static_cast<int>(key[0]);
    EXPECT_EQ(signal, 0) << static_cast<int>(key[0]);
    EXPECT_EQ(screen_text(1), "ab*Break*") << static_cast<int>(key[0]);
    // Nothing may stay pending, or it could break the next line edited.
    EXPECT_EQ(break_signals::pending.load(), 0);
  }
}

TEST_F(LineEditorTest, LimitOf255RingsTheBell) {
  const std::uint32_t bells = console_screen().bell_count;
  keys.type(std::string(260, 'x') + "\r");
  EXPECT_EQ(edit(), std::string(255, 'x'));
  // Of 260 characters 255 fit, so 5 are refused with a bell each. Enter still works on a full
  // line.
  EXPECT_EQ(console_screen().bell_count - bells, 5u);
}

TEST_F(LineEditorTest, TextWrapsAndScrollsThroughTheScreen) {
  console_screen().row = 24;
  console_screen().column = 70;
  keys.type(std::string(15, 'a') + "\r");
  EXPECT_EQ(edit(), std::string(15, 'a'));
  // Columns 70 to 80 took 11, the rest wrapped onto a scrolled row 24, and
  // the closing line end scrolled once more.
  EXPECT_EQ(screen_row(22).substr(69), std::string(11, 'a'));
  EXPECT_EQ(screen_text(23), std::string(4, 'a'));
  EXPECT_EQ(screen_text(24), "");
  EXPECT_EQ(console_screen().row, 24);
}

// Row 25 lies outside the scrolling window: a line typed there goes on, as
// printed text does, on a window row that one scroll made free, and stays
// laid out so while it is edited.
TEST_F(LineEditorTest, LineStartedOnRow25WrapsIntoTheWindowOnce) {
  ScreenModel& screen = console_screen();
  // Numbering the window's rows shows afterwards how far each one was scrolled.
  for (int row = 1; row <= kWindowRows; ++row) {
    model_place(screen, row, 1);
    const std::string text = "row " + std::to_string(row);
    model_print_item(screen, text.data(), text.size(), false);
  }
  model_place(screen, 25, 70);
  const std::uint32_t scrolls = screen.scroll_count;
  // Columns 70 to 80 of row 25 take 11 characters and the other 4 wrap to row 24. The edits that
  // follow cross this break in both directions, and redrawing must not scroll again.
  keys.type(std::string(15, 'a'));
  keys.press(kHome);
  keys.type("b");
  keys.press(kEnd);
  keys.type("\bcd");
  keys.press(kLeft);
  keys.press(kLeft);
  keys.press(kInsert);
  keys.type("X\r");
  EXPECT_EQ(edit(), "b" + std::string(13, 'a') + "Xcd");
  // One scroll for the wrap, one for the closing line end.
  EXPECT_EQ(screen.scroll_count - scrolls, 2u);
  EXPECT_EQ(screen_row(25).substr(69), "b" + std::string(10, 'a'));
  // The line now has 17 characters: 11 stay on row 25, which does not scroll, and the last 6 moved
  // from row 24 to 23 with the closing line end.
  EXPECT_EQ(screen_text(23), "aaaXcd");
  EXPECT_EQ(screen_text(22), "row 24");
  EXPECT_EQ(screen_text(1), "row 3");
  EXPECT_EQ(screen_text(24), "");
  EXPECT_EQ(screen.row, 24);
  EXPECT_EQ(screen.column, 1);
}

TEST_F(LineEditorTest, LineFillingRow25EndsBelowTheWindow) {
  ScreenModel& screen = console_screen();
  model_place(screen, 25, 1);
  const std::uint32_t scrolls = screen.scroll_count;
  keys.type(std::string(79, 'y') + "z");
  keys.press(kLeft);
  keys.press(kRight);  // back past the end: row 25's pending_wrap, not a new row
  keys.type("\r");
  EXPECT_EQ(edit(), std::string(79, 'y') + "z");
  EXPECT_EQ(screen_row(25), std::string(79, 'y') + "z");
  // The only scroll is the closing line end's. Filling the last column must not wrap by itself,
  // and neither may the step left and back.
  EXPECT_EQ(screen.scroll_count - scrolls, 1u);
  EXPECT_EQ(screen_text(24), "");
  EXPECT_EQ(screen.row, 24);
}

TEST_F(LineEditorTest, DeletingRedrawsTheRestOfTheLine) {
  keys.type("abcdef");
  keys.press(kHome);
  keys.press(kDelete);
  keys.press(kDelete);
  keys.type("\r");
  EXPECT_EQ(edit(), "cdef");
  // The two columns freed at the end must be blanked, or the row would still show "cdefef".
  EXPECT_EQ(screen_text(1), "cdef");
  EXPECT_EQ(console_screen().row, 2);
  EXPECT_FALSE(display.cursor_shown);
}

TEST_F(LineEditorTest, ExactlyOneRowOfTextEndsWithoutABlankRow) {
  keys.type(std::string(80, 'z') + "\r");
  edit();
  // The 80th character leaves the wrap waiting and the line end uses it up. Wrapping at once would
  // have ended on row 3.
  EXPECT_EQ(console_screen().row, 2);
  EXPECT_EQ(console_screen().column, 1);
}

}  // namespace
