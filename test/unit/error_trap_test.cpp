#include "run/error_trap.h"

#include <gtest/gtest.h>

#include "base/program_end.h"
#include "fake_console.h"
#include "run/user_message.h"
#include "workload/run_settings.h"

namespace {

class ErrorTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    attach_console(&display, &keys);
    run_settings() = RunSettings{};
    run_settings().sample_size = 32;
    run_settings().record_count = 10000;
    run_settings().record_length = 34;
    run_settings().drive_letter = "E";
  }
  // Runs the trap for `number`; returns the rows it printed from row 4.
  std::vector<std::string> trap(ErrorNumber number) {
    clear_screen();
    place_cursor(4, 1);
    arm_error_trap();
    int status = -1;
    try {
      handle_run_error(RunError(number, "test"));
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(status, number);  // with or without a message
    std::vector<std::string> rows;
    for (int row = 4; row < console_screen().row; ++row) rows.push_back(screen_text(row));
    return rows;
  }
  FakeDisplay display;
  ScriptedKeys keys;
};

TEST_F(ErrorTrapTest, Messages) {
  struct Case {
    ErrorNumber number;
    const char* message;
  } cases[] = {
      {7, "There is insufficient memory for this to run"},
      {67, "Too many files are now open for this test to run"},
      {71, "Disk not ready"},
      {72, "Media error"},
      {75, "Please specify a valid drive"},
      {76, "Please specify a valid drive"},
  };
  for (const Case& c : cases) {
    display.bells = 0;
    EXPECT_EQ(trap(c.number), std::vector<std::string>{c.message}) << c.number;
    EXPECT_EQ(display.bells, 1);
  }
}

TEST_F(ErrorTrapTest, UnlistedNumbersPrintNothingAfterTheBell) {
  for (ErrorNumber number : {9, 63, 64, 5}) {
    display.bells = 0;
    EXPECT_TRUE(trap(number).empty()) << number;
    EXPECT_EQ(display.bells, 1);
  }
}

TEST_F(ErrorTrapTest, DiskFullMessage) {
  const std::vector<std::string> want = {
      "",  // each of these two lines holds one blank
      "",
      "Drive:  E is full.  Please delete some files if you",
      "Wish to continue - the temporary file this program creates is",
      "approximately  340000  bytes.",
  };
  EXPECT_EQ(trap(61), want);
  EXPECT_EQ(screen_row(4)[0], ' ');
  EXPECT_EQ(display.bells, 2);
}

TEST_F(ErrorTrapTest, DiskFullFigureFollowsTheSettings) {
  run_settings().record_length = 32767;
  EXPECT_EQ(trap(61).back(), "approximately  3.2767E+08  bytes.");
  run_settings().record_length = 102;
  run_settings().record_count = 500;
  EXPECT_EQ(trap(61).back(), "approximately  51000  bytes.");
}

// The ending kept for the run's report holds the number and the very text
// the trap showed, its lines joined by "\n" without the blank ones.
TEST_F(ErrorTrapTest, EndingHoldsTheTextShown) {
  for (ErrorNumber number : {61, 75, 9}) {
    std::string shown;
    for (const std::string& line : trap(number)) {
      if (line.empty()) continue;
      shown += (shown.empty() ? "" : "\n") + line;
    }
    const RunEnding& ending = run_ending();
    EXPECT_EQ(ending.kind, EndKind::kError) << number;
    EXPECT_EQ(ending.error_number, number);
    EXPECT_EQ(ending.message, shown) << number;
  }
}

// An ending shown by the bell alone is told on standard error once the
// screen is given back, with the cause its raise site gave, or else the
// operation that raised it; an ending with a message is told on the
// screen only. The report's ending keeps the cause either way.
TEST_F(ErrorTrapTest, BellOnlyEndingsAreToldWithTheirCause) {
  const struct {
    RunError error;
    const char* told;
    const char* cause;
  } cases[] = {
      {RunError(70, "lock_drive", "drive C is read-only"),
       "vn: error 70 (Permission denied): drive C is read-only\n", "drive C is read-only"},
      {RunError(63, "get_record"), "vn: error 63 (Bad record number): in get_record\n",
       "in get_record"},
      {RunError(76, "drive_directory", "drive Q is not mapped"), "", "drive Q is not mapped"},
  };
  testing::internal::CaptureStderr();
  tell_held_lines();  // the lines the other cases of this fixture left
  testing::internal::GetCapturedStderr();
  for (const auto& c : cases) {
    clear_screen();
    arm_error_trap();
    testing::internal::CaptureStderr();
    try {
      handle_run_error(c.error);
    } catch (const ProgramEnd&) {
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "told before the screen went";
    testing::internal::CaptureStderr();
    tell_held_lines();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
    EXPECT_EQ(run_ending().cause, c.cause);
  }
}

TEST_F(ErrorTrapTest, UntrappedErrorsReportAndWaitForAKey) {
  place_cursor(4, 1);
  int status = -1;
  try {
    handle_run_error(RunError(71, "close_all_files"));  // the trap ran already
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 71);
  EXPECT_EQ(screen_text(5), "Disk not ready in close_all_files");
  EXPECT_EQ(screen_text(7), "Hit any key to return to system");
  EXPECT_EQ(run_ending().error_number, 71);
  EXPECT_EQ(run_ending().message, "Disk not ready in close_all_files");
}

// The status of an error ending is its number below 126; any other number
// (the untrappable ones, 256 and up, print "Unprintable error") gives 1.
TEST(ErrorStatus, NumbersBelow126AreTheirOwnStatus) {
  EXPECT_EQ(error_status(5), 5);
  EXPECT_EQ(error_status(76), 76);
  EXPECT_EQ(error_status(125), 125);
  EXPECT_EQ(error_status(126), 1);
  EXPECT_EQ(error_status(256), 1);
  EXPECT_EQ(error_status(0), 1);
}

}  // namespace
