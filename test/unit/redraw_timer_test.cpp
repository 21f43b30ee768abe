/*
 * Checks the timer through poll without descriptors, which only sleeps: an armed timer's signal
 * interrupts it, a disarmed one lets it run out. The fixture clears the shared pending signals
 * around each test, since a leftover bit would fail the exact comparisons.
 */
#include "terminal/redraw_timer.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>

#include "base/break_check.h"

namespace {

class RedrawTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { break_signals::pending.store(0); }
  void TearDown() override { break_signals::pending.store(0); }
};

TEST_F(RedrawTimerTest, ItsSignalWakesASleeperAndOnlyAsksForARedraw) {
  RedrawTimer timer;
  ASSERT_TRUE(timer.usable());
  timer.arm(2'000'000);
  EXPECT_TRUE(timer.armed());
  // Sleeps until the signal; the limit only keeps a broken timer from hanging.
  errno = 0;
  EXPECT_EQ(poll(nullptr, 0, 10'000), -1);
  EXPECT_EQ(errno, EINTR);
  EXPECT_EQ(break_signals::pending.load(), break_signals::kRedraw);
  timer.ran_out();
  EXPECT_FALSE(timer.armed());
}

TEST_F(RedrawTimerTest, ADisarmedTimerStaysQuiet) {
  RedrawTimer timer;
  ASSERT_TRUE(timer.usable());
  timer.arm(10'000'000);
  timer.disarm();
  EXPECT_FALSE(timer.armed());
  // 0 means the whole 50 ms passed without an interrupting signal.
  EXPECT_EQ(poll(nullptr, 0, 50), 0);
  EXPECT_EQ(break_signals::pending.load(), 0);
}

}  // namespace
