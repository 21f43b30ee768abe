#include "console/console.h"

#include <gtest/gtest.h>

#include <csignal>

#include "base/break_check.h"
#include "base/program_end.h"
#include "console/placed_line.h"
#include "fake_console.h"
#include "base/error_number.h"

namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { attach_console(&display, &keys); }
  FakeDisplay display;
  ScriptedKeys keys;
};

int error_of(void (*operation)()) {
  try {
    operation();
  } catch (const RunError& error) {
    return error.number();
  }
  return 0;
}

TEST_F(ConsoleTest, PlaceCursorChecksEachGivenValue) {
  place_cursor(25, 1);
  EXPECT_EQ(console_screen().row, 25);
  place_cursor(10, 80);
  EXPECT_EQ(console_screen().column, 80);  // column 80 is not pending_wrap
  for (auto bad : {+[] { place_cursor(26, 1); }, +[] { place_cursor(0, 1); },
                   +[] { place_cursor(1, 0); }, +[] { place_cursor(1, 81); },
                   +[] { place_cursor(-1, std::nullopt); }, +[] { place_cursor(std::nullopt, 256); }}) {
    EXPECT_EQ(error_of(bad), error::kIllegalFunctionCall);
    EXPECT_EQ(console_screen().row, 10);
    EXPECT_EQ(console_screen().column, 80);
  }
  place_cursor(std::nullopt, 5);
  EXPECT_EQ(console_screen().row, 10);
  place_cursor(3, std::nullopt);
  EXPECT_EQ(console_screen().column, 5);
}

TEST_F(ConsoleTest, NumberItemsCarryTheirTrailingBlank) {
  place_cursor(3, 30);
  print_long(12, true);
  EXPECT_EQ(screen_row(3).substr(29, 4), " 12 ");
  EXPECT_EQ(console_screen().row, 4);
  EXPECT_EQ(console_screen().column, 1);
  print_single(10000000.0f, false);
  print_single(-0.5f, false);
  print_single(9999999.0f, false);
  EXPECT_EQ(screen_text(4), " 1E+07 -.5  9999999");
}

// A progress line is the cursor placed, the label and the count with a line
// end, whichever way it goes: where it fits, at the row ends, on rows 24
// and 25, and with a row out of range (5, nothing printed).
TEST_F(ConsoleTest, ProgressLineIsThePlaceTheLabelAndTheCount) {
  // A count given as a single, as a 32-bit integer for print_progress_long,
  // or as a whole number, which shows as the single it stands for; a record
  // number on a placed line shows the same, and a placed line's count
  // (stepped up to the count from the one below it, carries included) as
  // print_progress_long.
  enum Kind { kSingle, kLong, kWhole, kRecord, kStepped };
  struct Case {
    int row, column;
    const char* label;
    Kind kind;
    double count;
  };
  const Case cases[] = {
      {6, 5, "Writing Record: ", kSingle, 20000},  {13, 45, "Count: ", kLong, -7},
      {13, 75, "Read:  ", kSingle, 123},           {3, 70, "", kSingle, 1.5},
      {24, 60, "Write: ", kLong, 99},              {25, 1, "Record:  ", kSingle, 12345678},
      {26, 5, "Read:  ", kSingle, 1},              {1, 81, "Read:  ", kSingle, 1},
      {5, 5, "Record:  ", kWhole, 0},              {5, 5, "Record:  ", kWhole, 9999999},
      {5, 5, "Record:  ", kWhole, 10000000},       {5, 5, "Record:  ", kWhole, 16777217},
      {13, 5, "Read:  ", kWhole, 2147483648.0},    {13, 75, "Read:  ", kWhole, 123},
      {24, 70, "Write: ", kWhole, 12345},
      {13, 5, "Read:  ", kRecord, 0},              {13, 25, "Write: ", kRecord, 9999999},
      {13, 5, "Read:  ", kRecord, 10000000},       {13, 5, "Read:  ", kRecord, 2147483648.0},
      {26, 5, "Read:  ", kRecord, 7},              {23, 75, "Read:  ", kRecord, 12},
      {24, 5, "Write: ", kRecord, 12},             {13, 5, "Re\ad: ", kRecord, 12},
      {13, 45, "Count: ", kStepped, 1},            {13, 45, "Count: ", kStepped, 10},
      {13, 45, "Count: ", kStepped, 1000},         {13, 45, "Count: ", kStepped, 10000000},
      {13, 45, "Count: ", kStepped, 2147483647},   {24, 75, "Count: ", kStepped, 58},
      {13, 81, "Count: ", kStepped, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.label << c.count << " at " << c.row << "," << c.column);
    std::string screens[2];
    int errors[2];
    for (int way = 0; way < 2; ++way) {
      attach_console(&display, &keys);
      for (int r = 1; r <= 25; ++r) {
        place_cursor(r, 1);
        print_text(std::string(80, static_cast<char>('A' + r - 1)), false);
      }
      place_cursor(2, 7);
      errors[way] = 0;
      const auto whole = static_cast<std::int64_t>(c.count);
      try {
        if (way == 0) {
          switch (c.kind) {
            case kSingle: print_progress(c.row, c.column, c.label, static_cast<float>(c.count)); break;
            case kLong: print_progress_long(c.row, c.column, c.label, static_cast<std::int32_t>(whole)); break;
            case kWhole: print_progress(c.row, c.column, c.label, whole); break;
            case kRecord: {
              PlacedLine line;
              set_placed_line(line, c.row, c.column, c.label);
              print_placed_record(line, whole, placed_lines_ready(1));
              break;
            }
            case kStepped: {
              PlacedLine line;
              set_placed_line(line, c.row, c.column, c.label, static_cast<std::int32_t>(whole - 1));
              print_placed_step(line, placed_lines_ready(1));
              break;
            }
          }
        } else {
          place_cursor(c.row, c.column);
          print_text(c.label, false);
          if (c.kind == kLong || c.kind == kStepped) {
            print_long(static_cast<std::int32_t>(whole), true);
          } else {
            print_single(static_cast<float>(c.count), true);
          }
        }
      } catch (const RunError& error) {
        errors[way] = error.number();
      }
      const ScreenModel& screen = console_screen();
      screens[way] = std::string(reinterpret_cast<const char*>(screen.cells), sizeof screen.cells) +
                     " at " + std::to_string(screen.row) + "," + std::to_string(screen.column);
    }
    EXPECT_EQ(screens[0], screens[1]);
    EXPECT_EQ(errors[0], errors[1]);
  }
}

// A stream that keeps every byte handed on from a small buffer, so that
// the buffer fills up amid the prints.
class SmallSink final : public ByteSink {
 public:
  SmallSink() : ByteSink(buffer_, sizeof buffer_) {}
  void drain() override {
    bytes.append(reinterpret_cast<char*>(data_), size_);
    size_ = 0;
  }
  std::string bytes;

 private:
  std::uint8_t buffer_[128];
};

// Everything `sink`, attached as the console's stream, has taken, then the
// cells and the cursor; the stream detached.
std::string detach_sink(SmallSink& sink) {
  const ScreenModel& screen = console_screen();
  sink.drain();
  console_detail::screen.echo = nullptr;
  return sink.bytes + "|" +
         std::string(reinterpret_cast<const char*>(screen.cells), sizeof screen.cells) + " at " +
         std::to_string(screen.row) + "," + std::to_string(screen.column);
}

// The random read/write pass's three placed lines, record after record, give
// the stream's bytes, the cells and the cursor of the same prints made step
// by step: record numbers of every length and beyond 10^7, counts stepping
// over nines into one digit more, with the buffer filled to each place
// before the first record, and with a signal waiting at one print.
TEST_F(ConsoleTest, PlacedLinesPrintAsTheirSteps) {
  const std::int64_t records[] = {1, 9, 10, 99, 100, 12345, 9999999, 10000000, 16777217, 7};
  struct Case {
    std::int32_t first_count;  // the count before the first record
    bool signal;               // a redraw waits at the second record's write line
  };
  const Case cases[] = {{0, false}, {8, false}, {95, false}, {9999996, false},
                        {2147483637, false}, {0, true}};
  // The signal's action marks in the stream where it was taken.
  const BreakAction action = break_check_detail::action;
  set_break_action(+[] {
    break_signals::pending.store(0);
    console_output("!");
  });
  for (const Case& c : cases) {
    for (std::size_t fill = 0; fill <= 128; fill += 5) {
      SCOPED_TRACE(testing::Message() << c.first_count << (c.signal ? " signal" : "") << " fill "
                                      << fill);
      std::string results[2];
      for (int way = 0; way < 2; ++way) {
        attach_console(&display, &keys);
        SmallSink sink;
        console_screen().echo = &sink;
        place_cursor(13, 1);
        print_text(std::string(79, 'x'), false);
        print_text(std::string(fill, 'f'), false);
        PlacedLine read_line;
        PlacedLine write_line;
        PlacedLine count_line;
        set_placed_line(read_line, 13, 5, "Read:  ");
        set_placed_line(write_line, 13, 25, "Write: ");
        set_placed_line(count_line, 13, 45, "Count: ", c.first_count);
        std::int32_t count = c.first_count;
        for (std::size_t i = 0; i + 1 < std::size(records); ++i) {
          const std::int64_t read_record = records[i];
          const std::int64_t write_record = records[i + 1];
          ++count;
          if (way == 0) {
            const bool ready = placed_lines_ready(3);
            print_placed_record(read_line, read_record, ready);
            if (c.signal && i == 1) break_signals::pending.fetch_or(break_signals::kRedraw);
            print_placed_record(write_line, write_record, ready);
            print_placed_step(count_line, ready);
          } else {
            print_text_at(13, 5, "Read:  ", false);
            print_single(static_cast<float>(read_record), true);
            if (c.signal && i == 1) break_signals::pending.fetch_or(break_signals::kRedraw);
            print_text_at(13, 25, "Write: ", false);
            print_single(static_cast<float>(write_record), true);
            print_text_at(13, 45, "Count: ", false);
            print_long(count, true);
          }
        }
        results[way] = detach_sink(sink);
      }
      EXPECT_EQ(results[0], results[1]);
    }
  }
  set_break_action(action);
}

// A display told of changes once, as the stream's is, so that progress runs
// begin.
class ToldOnceDisplay final : public FakeDisplay {
 public:
  void schedule_redraw() override { console_screen().redraw_scheduled = true; }
};

// Progress runs into a stream give the bytes, the cells and the cursor of
// the same prints made step by step: counts stepping over nines and into
// one digit more (where a run ends) and past 10^7, a line short enough for
// the whole copies and one longer, with the buffer filled to each place
// before the first print, so that runs end at its end.
TEST(ProgressRunStream, LinesAreThoseOfTheirPrints) {
  ToldOnceDisplay display;
  ScriptedKeys keys;
  struct Case {
    const char* label;
    std::int64_t first, last;
  };
  const Case cases[] = {
      {"Writing sample:  ", 0, 250},
      {"Record:  ", 9985, 10012},
      {"Record:  ", 9999990, 10000003},
      {"A label of thirty-one bytes:   ", 95, 130},
  };
  for (const Case& c : cases) {
    for (std::size_t fill = 0; fill <= 128; fill += 9) {
      SCOPED_TRACE(testing::Message() << c.label << c.first << " fill " << fill);
      std::string results[2];
      for (int way = 0; way < 2; ++way) {
        attach_console(&display, &keys);
        SmallSink sink;
        console_screen().echo = &sink;
        print_text_at(3, 1, std::string(79, 'x'), false);
        print_text(std::string(fill, 'f'), false);
        for (std::int64_t count = c.first; count <= c.last; ++count) {
          if (way == 0) {
            print_progress(3, 5, c.label, count);
          } else {
            print_text_at(3, 5, c.label, false);
            print_single(static_cast<float>(count), true);
          }
        }
        results[way] = detach_sink(sink);
      }
      EXPECT_EQ(results[0], results[1]);
    }
  }
}

TEST_F(ConsoleTest, BlankRun) {
  EXPECT_EQ(blank_run(0), "");
  EXPECT_EQ(blank_run(79), std::string(79, ' '));
  EXPECT_EQ(error_of(+[] { blank_run(-1); }), error::kIllegalFunctionCall);
}

TEST_F(ConsoleTest, PollKeyReturnsAtOnce) {
  EXPECT_EQ(poll_key(), "");
  keys.press(75);
  EXPECT_EQ(poll_key(), std::string({'\0', 75}));
}

// A display that, like the terminal's, is told of the first change after
// each redraw and then left alone until it draws.
class PacedDisplay final : public FakeDisplay {
 public:
  void schedule_redraw() override {
    ++schedules;
    console_screen().redraw_scheduled = true;
  }
  void redraw_due() override {
    ++redraws;
    console_screen().redraw_scheduled = false;
  }
  int redraws = 0;
};

class ConsoleRedrawTest : public ::testing::Test {
 protected:
  void SetUp() override { attach_console(&display, &keys); }
  void TearDown() override { break_signals::pending.store(0); }
  PacedDisplay display;
  ScriptedKeys keys;
};

TEST_F(ConsoleRedrawTest, EveryChangeAfterARedrawTellsTheDisplayOnce) {
  struct Case {
    const char* name;
    void (*operation)();
  };
  const Case cases[] = {
      {"clear_screen", [] { clear_screen(); }},
      {"place_cursor", [] { place_cursor(3, 4); }},
      {"print_text", [] { print_text("x", false); }},
      {"print_single", [] { print_single(1.5f, true); }},
      {"print_long", [] { print_long(-7, false); }},
      {"print_progress", [] { print_progress(13, 5, "Read:  ", 12.0f); }},
      {"sound_bell", [] { sound_bell(); }},
      {"console_output", [] { console_output("*Break*"); }},
      {"console_output_line_end", [] { console_output_line_end(); }},
  };
  for (const Case& c : cases) {
    display.redraw_due();  // as after a redraw
    const int before = display.schedules;
    c.operation();
    c.operation();
    EXPECT_EQ(display.schedules - before, 1) << c.name;
  }
}

TEST_F(ConsoleRedrawTest, TheRedrawSignalIsActedOnAtTheNextCheck) {
  print_text("shown", false);
  const int redraws = display.redraws;
  break_signals::pending.fetch_or(break_signals::kRedraw);
  print_text(" next", false);  // its break check draws first
  EXPECT_EQ(display.redraws - redraws, 1);
  EXPECT_EQ(break_signals::pending.load(), 0);
  EXPECT_EQ(screen_text(1), "shown next");
  // The print after the redraw told the display of its change again.
  EXPECT_TRUE(console_screen().redraw_scheduled);
}

TEST_F(ConsoleRedrawTest, AProgressLineWithASignalWaitingActsOnItFirst) {
  const int redraws = display.redraws;
  break_signals::pending.fetch_or(break_signals::kRedraw);
  print_progress(13, 5, "Read:  ", 42.0f);
  EXPECT_EQ(display.redraws - redraws, 1);
  EXPECT_EQ(screen_text(13), "    Read:   42");
  EXPECT_EQ(console_screen().row, 14);
}

TEST(LineItem, Rules) {
  struct Case {
    const char* line;
    bool accepted;
    const char* item;
  } cases[] = {
      {"  d  ", true, "d"},
      {"", true, ""},
      {"\t\nE", true, "E"},
      {"C,D", false, "C"},
      {"\"a,b\"", true, "a,b"},
      {"\"a,b\"  ", true, "a,b"},
      {"\"a\"x", false, "a"},
      {"\"open", true, "open"},
      {"E,", false, "E"},
  };
  for (const Case& c : cases) {
    std::string item;
    EXPECT_EQ(take_line_item(c.line, item), c.accepted) << c.line;
    EXPECT_EQ(item, c.item) << c.line;
  }
}

TEST_F(ConsoleTest, StreamInputLineRedoesARefusedAnswer) {
  FakeDisplay stream(false);
  ScriptedKeys lines(false);
  attach_console(&stream, &lines);
  lines.lines = {"E,F", "e"};
  place_cursor(2, 1);
  EXPECT_EQ(input_line("Test which drive:     "), "e");
  EXPECT_EQ(screen_text(2), "Test which drive:     ? E,F");
  EXPECT_EQ(screen_text(3), "");
  EXPECT_EQ(screen_text(4), "Redo from start");
  EXPECT_EQ(screen_text(5), "Test which drive:     ? e");
  EXPECT_EQ(console_screen().row, 6);
}

TEST_F(ConsoleTest, StreamInputLineTakesWhatIsLeftAtTheEndOfInput) {
  FakeDisplay stream(false);
  ScriptedKeys lines(false);
  attach_console(&stream, &lines);
  EXPECT_EQ(input_line("X"), "");
}

TEST_F(ConsoleTest, BreakShowsItsTextAndEndsByItsSignal) {
  place_cursor(5, 10);
  print_text("abc", false);
  break_signals::pending.fetch_or(break_signals::kBreak);
  ProgramEnd ending{-1};
  try {
    print_text("never", false);
  } catch (const ProgramEnd& end) {
    ending = end;
  }
  EXPECT_EQ(ending.status, 128 + SIGINT);
  EXPECT_EQ(ending.signal, SIGINT);
  EXPECT_EQ(screen_text(5), "         abc*Break*");
  EXPECT_EQ(screen_text(6), "Hit any key to return to system");
  EXPECT_EQ(break_signals::pending.load(), 0);
}

// A key wait takes any key, but Ctrl+C or Ctrl+\ from a terminal (its
// signal keys undefined) is the break key: 130, no signal. From a stream
// they are bytes like any other.
TEST_F(ConsoleTest, KeyWaitTakesCtrlCFromATerminalAsABreak) {
  for (const char* key : {"\x03", "\x1c"}) {
    keys.type(key);
    ProgramEnd ending{-1};
    try {
      wait_for_any_key();
    } catch (const ProgramEnd& end) {
      ending = end;
    }
    EXPECT_EQ(ending.status, 130) << static_cast<int>(key[0]);
    EXPECT_EQ(ending.signal, 0) << static_cast<int>(key[0]);
  }
  keys.type("x");
  wait_for_any_key();
  FakeDisplay stream(false);
  ScriptedKeys bytes(false);
  attach_console(&stream, &bytes);
  bytes.type("\x03");
  wait_for_any_key();
  EXPECT_TRUE(bytes.keys.empty());
}

// Each signal that ends the run is the one the program ends by; with
// several waiting, SIGHUP, then SIGTERM, then SIGQUIT; a break typed as a
// key ends with 130 and no signal.
TEST_F(ConsoleTest, EachBreakEndsByItsOwnSignal) {
  using namespace break_signals;
  const struct {
    int bits;
    int signal;
    int status;
  } cases[] = {
      {kBreak, SIGINT, 130},          {kQuit, SIGQUIT, 131},
      {kEnd, SIGTERM, 143},           {kHangUp, SIGHUP, 129},
      {kBreakKey, 0, 130},            {kBreak | kQuit, SIGQUIT, 131},
      {kEnd | kQuit | kBreak, SIGTERM, 143}, {kHangUp | kEnd, SIGHUP, 129},
  };
  for (const auto& c : cases) {
    pending.fetch_or(c.bits);
    ProgramEnd ending{-1};
    try {
      check_break();
    } catch (const ProgramEnd& end) {
      ending = end;
    }
    EXPECT_EQ(ending.signal, c.signal) << c.bits;
    EXPECT_EQ(ending.status, c.status) << c.bits;
    EXPECT_EQ(run_ending().kind, EndKind::kBreak) << c.bits;
  }
}

}  // namespace
