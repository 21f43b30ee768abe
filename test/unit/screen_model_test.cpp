#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// A stream that keeps every byte handed on from a buffer of `Room` bytes.
template <std::size_t Room>
struct CollectingSink final : ByteSink {
  CollectingSink() : ByteSink(buffer, sizeof buffer) {}
  void drain() override {
    bytes.append(reinterpret_cast<char*>(data_), size_);
    size_ = 0;
  }
  std::string all() {
    drain();
    return bytes;
  }
  std::uint8_t buffer[Room];
  std::string bytes;
};

using RecordingSink = CollectingSink<8>;  // small, so that draining is exercised
using RoomySink = CollectingSink<128>;

class ScreenModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_reset(screen);
    screen.echo = &sink;
  }
  std::string row(int r) const {
    return std::string(reinterpret_cast<const char*>(screen.cells[r - 1]), kScreenColumns);
  }
  void print(const std::string& text, bool line_end = false) {
    model_print_item(screen, text.data(), text.size(), line_end);
  }
  ScreenModel screen;
  RecordingSink sink;
};

TEST_F(ScreenModelTest, EightyCharactersWithLineEndFillOneRow) {
  print(std::string(80, 'x'), true);
  EXPECT_EQ(row(1), std::string(80, 'x'));
  EXPECT_EQ(screen.row, 2);
  EXPECT_EQ(screen.column, 1);
  EXPECT_EQ(sink.all(), std::string(80, 'x') + "\r\n");
}

TEST_F(ScreenModelTest, PendingWrapMovesOnlyAtTheNextCharacter) {
  model_place(screen, 3, 80);
  print("A");
  EXPECT_EQ(screen.column, kPendingWrapColumn);
  EXPECT_EQ(screen.row, 3);
  print("B");
  EXPECT_EQ(row(3)[79], 'A');
  EXPECT_EQ(row(4)[0], 'B');
  EXPECT_EQ(sink.all(), "A\r\nB");
}

TEST_F(ScreenModelTest, FitRuleStartsANewRowForAnItemThatDoesNotFit) {
  model_place(screen, 5, 75);
  print(" 340000 ");  // 8 characters, 6 columns left
  EXPECT_EQ(row(5).substr(74), "      ");
  EXPECT_EQ(row(6).substr(0, 8), " 340000 ");
  // An item that fits exactly stays on its row.
  model_place(screen, 7, 73);
  print("12345678");
  EXPECT_EQ(row(7).substr(72), "12345678");
  EXPECT_EQ(screen.column, kPendingWrapColumn);
}

TEST_F(ScreenModelTest, ItemLongerThanARowStartsAtColumnOneAndWraps) {
  model_place(screen, 1, 10);
  print(std::string(100, 'y'));
  EXPECT_EQ(row(1), std::string(80, ' '));
  EXPECT_EQ(row(2), std::string(80, 'y'));
  EXPECT_EQ(row(3).substr(0, 21), std::string(20, 'y') + " ");
}

TEST_F(ScreenModelTest, LineEndOnRows24And25ScrollsTheWindowOnly) {
  for (int r = 1; r <= kScreenRows; ++r) {
    model_place(screen, r, 1);
    print(std::string(1, static_cast<char>('A' + r - 1)));
  }
  model_place(screen, 25, 5);
  model_line_end(screen);
  EXPECT_EQ(row(1)[0], 'B');
  EXPECT_EQ(row(23)[0], 'X');
  EXPECT_EQ(row(24), std::string(80, ' '));
  EXPECT_EQ(row(25)[0], 'Y');  // row 25 keeps its content
  EXPECT_EQ(screen.row, 24);
  EXPECT_EQ(screen.column, 1);
  model_line_end(screen);  // from row 24 it scrolls again
  EXPECT_EQ(row(1)[0], 'C');
  EXPECT_EQ(screen.row, 24);
}

TEST_F(ScreenModelTest, ClearKeepsRow25) {
  model_place(screen, 25, 1);
  print("bottom");
  model_place(screen, 10, 1);
  print("middle");
  model_clear(screen);
  EXPECT_EQ(row(10), std::string(80, ' '));
  EXPECT_EQ(row(25).substr(0, 6), "bottom");
  EXPECT_EQ(screen.row, 1);
  EXPECT_EQ(screen.column, 1);
}

TEST_F(ScreenModelTest, ControlCodes) {
  struct Case {
    int row, column;
    std::uint8_t code;
    int want_row, want_column;
  };
  const Case cases[] = {
      {5, 5, 11, 1, 1},     // home
      {5, 5, 28, 5, 6},     // right
      {5, 80, 28, 6, 1},    // right past column 80
      {24, 80, 28, 24, 80}, // not beyond row 24
      {5, 5, 29, 5, 4},     // left
      {5, 1, 29, 4, 80},    // left before column 1
      {1, 1, 29, 1, 1},     // not above row 1
      {5, 5, 30, 4, 5},     // up
      {1, 5, 30, 1, 5},
      {5, 5, 31, 6, 5},     // down
      {24, 5, 31, 24, 5},
      {5, 5, 10, 6, 1},     // line feed and carriage return: line ends
      {5, 5, 13, 6, 1},
      {5, 5, 9, 5, 9},      // tab to the next tab stop
      {5, 9, 9, 5, 17},     // at least one blank
  };
  for (const Case& c : cases) {
    model_place(screen, c.row, c.column);
    model_put_code(screen, c.code);
    EXPECT_EQ(screen.row, c.want_row) << "code " << int(c.code) << " at " << c.row << "," << c.column;
    EXPECT_EQ(screen.column, c.want_column) << "code " << int(c.code) << " at " << c.row << "," << c.column;
  }
}

TEST_F(ScreenModelTest, ControlCodeFoundAtEveryPlaceOfAnItem) {
  // Items of every length up to 20 with one byte at each place: a bell (7)
  // or a line end (10) acts; codes 0 and 27 and everything from 32 up are
  // written into their cell.
  for (std::size_t length = 1; length <= 20; ++length) {
    for (std::size_t place = 0; place < length; ++place) {
      for (int code : {0, 7, 10, 27, 32, 127, 128, 160, 255}) {
        model_reset(screen);
        std::string text(length, 'x');
        text[place] = static_cast<char>(code);
        const std::uint32_t bells = screen.bell_count;
        model_print_item(screen, text.data(), text.size(), false);
        SCOPED_TRACE(testing::Message() << "length " << length << " place " << place
                                        << " code " << code);
        EXPECT_EQ(screen.bell_count - bells, code == 7 ? 1u : 0u);
        EXPECT_EQ(screen.row, code == 10 ? 2 : 1);
        if (code != 7 && code != 10) {
          EXPECT_EQ(screen.cells[0][place], code);
        }
      }
    }
  }
}

TEST_F(ScreenModelTest, BellAndGlyphCodesInTheStream) {
  print(std::string("a\ab\x01") + "\tc");
  EXPECT_EQ(row(1).substr(0, 10), "ab\x01     c ");
  EXPECT_EQ(sink.all(), "a\ab\x01     c");
}

// Code 7 in a text and model_bell are one bell: counted for a terminal,
// byte 7 in the stream, the cursor left where it was.
TEST_F(ScreenModelTest, BellsAreCountedForTheTerminal) {
  const std::uint32_t bells = screen.bell_count;
  model_place(screen, 24, 80);
  screen.changed = false;
  print("\a");
  EXPECT_EQ(screen.bell_count - bells, 1u);
  EXPECT_EQ(screen.row, 24);
  EXPECT_EQ(screen.column, 80);
  EXPECT_TRUE(screen.changed);
  model_bell(screen);
  // Two codes do not fit in column 80: the fit rule counts them too.
  print("\a\a", true);
  EXPECT_EQ(screen.bell_count - bells, 4u);
  EXPECT_EQ(sink.all(), "\a\a\r\n\a\a\r\n");
  EXPECT_EQ(row(24), std::string(80, ' '));
}

TEST_F(ScreenModelTest, ConsolePathScrollsAllRowsOnTheBottomRow) {
  model_place(screen, 1, 1);
  print("top");
  model_place(screen, 25, 1);
  const std::string text = "*Break*";
  model_console_text(screen, text.data(), text.size());
  model_console_line_end(screen);
  EXPECT_EQ(row(24).substr(0, 7), "*Break*");
  EXPECT_EQ(row(25), std::string(80, ' '));
  EXPECT_EQ(screen.row, 25);
  EXPECT_EQ(sink.all(), "top*Break*\r\n");
}

// A progress line's fast way against the general one (place the cursor,
// then each item character by character): over labels of every kind and
// counts at places across the screen, on a stream (whose buffer may be
// nearly full) and on a terminal (no stream), both ways must leave the same
// cells, cursor and bytes; where the fast way declines, it must have changed
// nothing.
TEST(ScreenModelProgressLine, AgreesWithTheGeneralWay) {
  const std::string labels[] = {
      "", "R", "Read:  ", "Record:  ", "Writing Record: ", "Writing sample:  ",
      std::string(31, 'w'), std::string(60, 'w'), std::string(79, 'w'), std::string(80, 'w'),
      "\xb0\xb1\xdb\xff", "\x7f~ ", "\abc", "ab\n", "a\tb", "\x1b[0m", "xyz\x1f", "\r",
      std::string(20, 'w') + "\x01", "\x0c" + std::string(9, 'w'),
  };
  const std::string numbers[] = {" 0 ", "-5 ", " 12345 ", " 9999999 ", "-1.234568E+07 "};
  const std::pair<int, int> places[] = {{1, 1},  {5, 5},   {13, 45}, {3, 62}, {3, 75},
                                        {10, 80}, {23, 70}, {24, 1},  {24, 5}, {25, 1},
                                        {25, 70}};
  int fast_taken = 0;
  for (const std::string& label : labels) {
    for (const std::string& number : numbers) {
      for (const auto& [row, column] : places) {
        // No stream (a terminal), or a stream holding this many bytes of its
        // 128: room for everything, and less than or just enough for some
        // lines.
        for (const int stream : {-1, 0, 100, 112, 113}) {
          SCOPED_TRACE(testing::Message() << "\"" << label << "\" \"" << number << "\" at " << row
                                          << "," << column << " stream " << stream);
          ScreenModel fast;
          model_reset(fast);
          for (int r = 1; r <= kScreenRows; ++r) {
            std::memset(fast.cells[r - 1], 'A' + r - 1, kScreenColumns);
          }
          model_place(fast, 2, 7);
          fast.changed = false;
          ScreenModel general = fast;
          RoomySink fast_sink;
          RoomySink general_sink;
          const std::string earlier(stream > 0 ? stream : 0, '.');
          if (stream >= 0) {
            fast.echo = &fast_sink;
            general.echo = &general_sink;
            for (const char c : earlier) {
              fast_sink.put(static_cast<std::uint8_t>(c));
              general_sink.put(static_cast<std::uint8_t>(c));
            }
          }
          const ScreenModel before = fast;
          const bool taken = model_print_line(fast, row, column, label, number);
          // A label with a control code always goes the general way.
          if (!is_plain_text(label.data(), label.size())) {
            EXPECT_FALSE(taken);
          }
          if (taken) {
            ++fast_taken;
            model_place(general, row, column);
            model_print_item(general, label.data(), label.size(), false);
            model_print_item(general, number.data(), number.size(), true);
            EXPECT_EQ(std::memcmp(fast.cells, general.cells, sizeof fast.cells), 0);
            EXPECT_EQ(fast.row, general.row);
            EXPECT_EQ(fast.column, general.column);
            EXPECT_EQ(fast.scroll_count, general.scroll_count);
            EXPECT_EQ(fast.bell_count, general.bell_count);
            EXPECT_TRUE(fast.changed);
            EXPECT_EQ(fast_sink.all(), general_sink.all());
          } else {
            EXPECT_EQ(std::memcmp(fast.cells, before.cells, sizeof fast.cells), 0);
            EXPECT_EQ(fast.row, before.row);
            EXPECT_EQ(fast.column, before.column);
            EXPECT_FALSE(fast.changed);
            EXPECT_EQ(fast_sink.all(), earlier);
          }
        }
      }
    }
  }
  EXPECT_GT(fast_taken, 1000);  // the common cases did take the fast way
}

}  // namespace
