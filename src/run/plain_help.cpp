#include "run/plain_help.h"

#include <algorithm>
#include <cstring>

#include "base/version.h"

namespace {

// One line of a table in the help: a name and what it does, within 80
// columns. A description may go on in the next entry, with an empty name.
struct HelpEntry {
  const char* name;
  const char* text;
};

constexpr HelpEntry kSwitches[] = {
    {"/D:d", "the drive to test (asked for when left out)"},
    {"/N:nnnn", "the number of test records (default 10000)"},
    {"/F:bbb", "bytes of sample text per record (default 32, at most 32765)"},
    {"/S", "the sequential tests only"},
    {"/R", "the random-access tests only"},
    {"/B", "both groups, sequential first (the default)"},
    {"/?", "the usage screen: three pages, a key after each of the first two"},
};

// Every option of the program's own, in the order the manual gives them. A
// new option is one more entry here.
constexpr HelpEntry kOptions[] = {
    {"--export-json FILE", "a JSON report of the run (FILE - is standard output)"},
    {"--export-csv FILE", "a CSV report: a row per test and per total"},
    {"--export-markdown FILE", "a Markdown table of the tests"},
    {"--export-html FILE", "a self-contained HTML page with a chart of the rates"},
    {"--cold", "the test file's cached pages dropped before each test,"},
    {"", "records read without read-ahead"},
    {"--write-through", "O_DSYNC: every write of the file waits for the drive"},
    {"--latency", "each operation timed; the reports give the percentiles"},
    {"--timeline", "each test's operations in time slices: the reports"},
    {"", "give each slice's rate and greatest time, and"},
    {"", "--export-timeline-csv FILE a CSV row per slice"},
    {"--host-name NAME", "the host's name in the JSON report (host.name)"},
    {"--runs N", "the whole run N times (1 to 1000); the reports give"},
    {"", "each test's median and spread"},
    {"--warmup K", "K runs first (0 to 100) that no report counts"},
    {"--compare FILE...", "no run: two or more saved JSON reports side by side in"},
    {"", "a Markdown table, each against the first"},
    {"--outlier-ratio R", "with --compare: the outliers' ratio to the median"},
    {"", "(1 to 100, default 1.5)"},
    {"--help", "this help"},
    {"--version", "the version"},
};

constexpr HelpEntry kDrives[] = {
    {"C:", "the directory vn was started in"},
    {"VN_DRIVE_x=DIR", "drive x is the directory DIR, for x from A to Z"},
    {"", "(VN_DRIVE_E=/mnt/usb vn /D:E; VN_DRIVE_C moves C)"},
};

constexpr HelpEntry kExitStatuses[] = {
    {"0", "a completed run; the usage screen; --help, --version"},
    {"2", "a bad option: nothing was run"},
    {"5 to 76", "the run ended in that error number"},
    {"1", "standard output or a report could not be written, or the"},
    {"", "start-up failed (\"Out of memory\")"},
    {"128+n", "a break by signal n (130 Ctrl+C, 131 Ctrl+\\, 143 SIGTERM,"},
    {"", "129 SIGHUP); 130 also for Ctrl+C read as a key"},
};

// A heading, then the entries with their texts lined up two columns after
// the section's longest name.
template <std::size_t N>
void add_section(std::string& text, const char* heading, const HelpEntry (&entries)[N]) {
  std::size_t width = 0;
  for (const HelpEntry& entry : entries) width = std::max(width, std::strlen(entry.name));
  text += "\n";
  text += heading;
  text += "\n";
  for (const HelpEntry& entry : entries) {
    std::string line = "  ";
    line += entry.name;
    line.resize(2 + width + 2, ' ');
    text += line + entry.text + "\n";
  }
}

}  // namespace

std::string plain_help() {
  std::string text =
      "Usage: vn [SWITCH...] [OPTION...]\n"
      "Vantrel " VN_VERSION " tests how fast a drive, with the caches in front of it, serves\n"
      "a fixed pattern of line and record operations on one temporary file,\n"
      "TEST$$VN.SPD, and shows each test's time in whole seconds.\n";
  add_section(text, "Switches (separated by blanks, in either case):", kSwitches);
  add_section(text, "Options:", kOptions);
  add_section(text, "Drives:", kDrives);
  add_section(text, "Exit status:", kExitStatuses);
  text += "\nThe manual page, man vn, says more.\n";
  return text;
}
