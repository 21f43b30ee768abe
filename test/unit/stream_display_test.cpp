/*
 * Checks the bytes that the stream display writes for console output, in a temporary file and once
 * in a pipe with no reader. The fixture attaches the display and scripted keys to the console, so
 * print_text, place_cursor and show_usage_screen reach the file through the console's shared
 * screen state. Output may wait in the display's buffer, so written() flushes it before reading
 * the file back.
 */
#include "terminal/stream_display.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "base/program_end.h"
#include "console/display.h"
#include "fake_console.h"
#include "run/usage_screen.h"

namespace {

class StreamDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkstemp() puts the name it chose in place of the X's.
    char name[] = "/tmp/vn-stream-XXXXXX";
    fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // The open descriptor keeps the file alive; without a name it leaves nothing behind, even when
    // a test fails.
    unlink(name);
    display = make_stream_display(console_screen(), fd);
    attach_console(display.get(), &keys);
  }
  void TearDown() override {
    // The display goes first, while the descriptor it was given is still open.
    display.reset();
    close(fd);
  }
  std::string written() {
    display->flush();
    std::string bytes;
    char buffer[4096];
    ssize_t got;
    // The display's writes moved the file offset, which reading shares, so it has to go back to
    // the start.
    lseek(fd, 0, SEEK_SET);
    while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
    return bytes;
  }
  int fd = -1;
  std::unique_ptr<Display> display;
  ScriptedKeys keys{false};
};

TEST_F(StreamDisplayTest, UsageScreenBytes) {
  keys.type("xy");
  try {
    show_usage_screen();
  } catch (const ProgramEnd&) {
  }
  // Held without their line ends; the blanks at the end of some lines are part of the expected
  // bytes.
  const char* const lines[] = {
      "Vantrel (VN) v2.6 ........................... By:  the Vantrel team",
      "",
      "This program's sole function is to test a drive's access speed.",
      "It does this by creating sequential and random access test files.",
      "All times intervals are in seconds AND are the result of subtracting",
      "the initial time from the ending time.",
      "",
      "All disk calls are done via BIOS so most caches should be able",
      "to get some good hits - this should help identify bottlenecks.",
      "",
      "A small hint:  If you do a lot of word processing, then sequential files",
      "               are important, thus optimize on the sequential tests.",
      "               If it's database processing, then perhaps random files are",
      "               are more important and you should optimize on the random ",
      "               file tests.  At any rate, use your best judgement as to what",
      "               your applications are going to do.  If you use a utility that",
      "               allows multiple configuration files at boot, then perhaps you",
      "               can set up several configurations with different cache settings.",
      "",
      "Press a key . . .",
      "Usage:  VN <switches>           ",
      "",
      "        /D:d     This is where \"d\"is a drive",
      "                 Note:  Depending on your test size, you may need ",
      "                        upwards of 1.3M for the 10,000 record default.",
      "                        Formula:  ((Test_string+2) * number of samples)",
      "",
      "        /F:bbb   This is the size of the test string in \"bbb\" bytes.",
      "                 The default is 32 bytes",
      "",
      "        /N:nnnn  This is where \"nnnn\"is the number",
      "                 of test records to be written. (n is only limited by your ",
      "                 available hard drive space (see /D: notes)).",
      "",
      "        /B       Perform both Sequential and Random Access tests.",
      "        /R       Perform the Random Access tests only.",
      "        /S       Perform the Sequential tests only.",
      "",
      "        /?       This gets you this screen",
      "",
  };
  std::string want;
  for (const char* line : lines) want += std::string(line) + "\r\n";
  const std::string bytes = written();
  ASSERT_GE(bytes.size(), want.size());
  EXPECT_EQ(bytes.substr(0, want.size()), want);
  // Page 3 follows with line ends only; both key waits took a key.
  EXPECT_NE(bytes.find("VN_DRIVE_E=/mnt/usb", want.size()), std::string::npos);
  EXPECT_TRUE(keys.keys.empty());
  EXPECT_EQ(console_screen().row, 22);
  EXPECT_EQ(console_screen().column, 1);
}

// From column 79 of 80 there is room for two characters, so "xyz" goes to a new line and leaves
// the cursor in column 4. The bell does not move it, and the tab becomes five blanks, columns 4 to
// 8, up to the stop at 9.
TEST_F(StreamDisplayTest, LineEndsBellsAndTabs) {
  print_text("ab", true);
  place_cursor(10, 79);  // positioning emits nothing
  print_text("xyz", false);  // does not fit: a line end first
  sound_bell();
  print_text("\t!", false);
  EXPECT_EQ(written(), "ab\r\n\r\nxyz\a     !");
}

TEST_F(StreamDisplayTest, LongOutputPassesThroughTheBuffer) {
  const std::string row(80, 'r');
  // A full row is not followed by a line end at once; the next row puts it out first, which gives
  // 2000 * 82 - 2 = 163998 bytes.
  for (int i = 0; i < 2000; ++i) print_text(row, false);
  EXPECT_EQ(written().size(), 2000u * 82 - 2);  // CR LF between the rows
}

TEST(StreamDisplayPipe, ClosedPipeDropsOutput) {
  // With the default action the first write to a pipe without a reader would kill the test process
  // instead of failing with EPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  auto display = make_stream_display(console_screen(), ends[1]);
  ScriptedKeys keys(false);
  attach_console(display.get(), &keys);
  for (int i = 0; i < 1000; ++i) print_text(std::string(100, 'p'), true);
  display->finish();
  close(ends[1]);
  // There is nothing to read back: the test passes by getting here without an exception or a hang.
  SUCCEED();
}

}  // namespace
