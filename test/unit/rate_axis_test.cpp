#include "report/rate_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The axis's ends and ticks: linear to a round figure at or above the
// highest rate, in at most five steps of 1, 2 or 5 times a power of ten;
// logarithmic over whole powers of ten, from one at or below half the
// least rate, once the rates span more than 100 times.
TEST(RateAxis, EndsAndTicks) {
  struct Case {
    std::vector<double> rates;
    bool log;
    double low, high;
    std::vector<double> ticks;
  };
  const Case cases[] = {
      {{2, 1}, false, 0, 2, {0, 0.5, 1, 1.5, 2}},
      {{4, 0.5}, false, 0, 4, {0, 1, 2, 3, 4}},
      {{9.7, 0.2}, false, 0, 10, {0, 2, 4, 6, 8, 10}},
      {{30, 0.3}, false, 0, 30, {0, 10, 20, 30}},           // 100 times: still linear
      {{30, 0.07, 0.26}, true, 0.01, 100, {0.01, 0.1, 1, 10, 100}},
      {{10, 0.01}, true, 0.001, 10, {0.001, 0.01, 0.1, 1, 10}},
      {{10, 0.019}, true, 0.001, 10, {0.001, 0.01, 0.1, 1, 10}},  // 0.0095 below 0.01
      {{5000, 0.02, 0}, true, 0.01, 10000, {0.01, 1, 100, 10000}},  // figures 48 px apart or more
      {{}, false, 0, 1, {0, 1}},
      {{0, 0}, false, 0, 1, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.rates));
    const RateAxis axis = rate_axis(c.rates, 150, 200);
    EXPECT_EQ(axis.log, c.log);
    EXPECT_DOUBLE_EQ(axis.low, c.low);
    EXPECT_DOUBLE_EQ(axis.high, c.high);
    ASSERT_EQ(axis.ticks.size(), c.ticks.size());
    for (std::size_t i = 0; i < c.ticks.size(); ++i) EXPECT_NEAR(axis.ticks[i], c.ticks[i], 1e-12);
  }
}

TEST(RateAxis, ExtentAlongTheAxis) {
  const RateAxis linear = rate_axis({2, 1}, 150, 200);
  EXPECT_DOUBLE_EQ(linear.extent(2), 200);
  EXPECT_DOUBLE_EQ(linear.extent(1), 100);
  EXPECT_DOUBLE_EQ(linear.extent(0), 0);
  const RateAxis log = rate_axis({30, 0.07}, 150, 200);  // 0.01 to 100: 50 px a power of ten
  EXPECT_DOUBLE_EQ(log.extent(100), 200);
  EXPECT_NEAR(log.extent(0.1), 50, 1e-9);
  EXPECT_NEAR(log.extent(30), 150 + 50 * std::log10(3.0), 1e-9);
  EXPECT_DOUBLE_EQ(log.extent(0.005), 0);  // below the start
  EXPECT_EQ(rate_axis_attributes(log),
            " data-scale=\"log\" data-axis-mib-per-second=\"0.01 100\" data-axis-pixels=\"150.000 200.000\"");
}

// The ticks' figures carry the decimals their step needs, and the unit says
// which scale it is.
TEST(RateAxis, FiguresAndUnit) {
  const std::string linear = rate_axis_svg(rate_axis({2, 1}, 150, 200), 0, 100);
  for (const char* figure : {">0.0<", ">0.5<", ">2.0<", ">MiB/s<"}) {
    EXPECT_NE(linear.find(figure), std::string::npos) << figure << "\n" << linear;
  }
  const std::string log = rate_axis_svg(rate_axis({30, 0.07}, 150, 200), 0, 100);
  for (const char* figure : {">0.01<", ">0.1<", ">1<", ">100<", ">MiB/s (log scale)<"}) {
    EXPECT_NE(log.find(figure), std::string::npos) << figure << "\n" << log;
  }
}

}  // namespace
