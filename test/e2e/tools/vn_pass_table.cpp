// Prints the table of passes, for the whole-program tests that count the
// passes of a run or pick some of them out, so that none of them lists the
// passes again. One line per pass, in run order:
//
//   NAME|GROUP|ROW|MEETS_EARLIER_FILE
//
// NAME is the pass's name in the reports, GROUP sequential or random, ROW
// the screen row of its time, MEETS_EARLIER_FILE yes or no.
#include <cstdio>
#include <string>

#include "workload/pass_table.h"

int main() {
  for (const PassRow& pass : kPassTable) {
    std::printf("%s|%s|%d|%s\n", std::string(pass.report_name).c_str(),
                std::string(group_row(pass.group).report_name).c_str(), pass.row,
                pass.meets_earlier_file ? "yes" : "no");
  }
  return 0;
}
