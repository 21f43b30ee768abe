// The spread of one figure over the runs of a repeated run.
#pragma once

#include <vector>

struct RunSpread {
  double median = 0;  // of an even count, the mean of the middle two
  double min = 0;
  double max = 0;
  double mean = 0;
  double stddev = 0;  // the sample standard deviation (n - 1); 0 for one value
  int count = 0;
};

// The spread of `values`; all zero for none.
RunSpread spread_of(std::vector<double> values);
