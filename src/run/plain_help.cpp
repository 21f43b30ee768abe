#include "run/plain_help.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "base/version.h"
#include "run/program_options.h"

namespace {

// One line of a table in the help: a name and what it does, within 80
// columns. A description may go on in the next entry, with an empty name.
struct HelpEntry {
  std::string_view name;
  std::string_view text;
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
    {"", "start-up failed (\"Out of memory\"); --fail-slower: a later"},
    {"", "report slower than the first past the threshold"},
    {"128+n", "a break by signal n (130 Ctrl+C, 131 Ctrl+\\, 143 SIGTERM,"},
    {"", "129 SIGHUP); 130 also for Ctrl+C read as a key"},
};

// The widest name that its text stands beside; a wider one has a line of
// its own, and its text begins the next, so that the texts keep their
// column and their lines stay within 80 columns.
constexpr std::size_t kWidestName = 22;

// A heading, then the entries with their texts lined up two columns after
// the section's longest name (of those up to kWidestName).
void add_section(std::string& text, const char* heading, std::span<const HelpEntry> entries) {
  std::size_t width = 0;
  for (const HelpEntry& entry : entries) {
    if (entry.name.size() <= kWidestName) width = std::max(width, entry.name.size());
  }
  text += "\n";
  text += heading;
  text += "\n";
  for (const HelpEntry& entry : entries) {
    std::string line = "  ";
    line += entry.name;
    if (entry.name.size() > width) {
      text += line + "\n";
      line.clear();
    }
    line.resize(2 + width + 2, ' ');
    text += line;
    text += entry.text;
    text += "\n";
  }
}

// The options' entries, from their table: a line per "\n" of the help,
// the headings kept in `headings`.
std::vector<HelpEntry> option_entries(std::vector<std::string>& headings) {
  for (const ProgramOption& option : program_options()) headings.push_back(option_heading(option));
  std::vector<HelpEntry> entries;
  for (std::size_t k = 0; k < headings.size(); ++k) {
    std::string_view help = program_options()[k].help;
    std::string_view name = headings[k];
    for (std::size_t end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
      entries.push_back({name, help.substr(0, end)});
      name = "";
      help.remove_prefix(end + 1);
    }
    entries.push_back({name, help});
  }
  return entries;
}

}  // namespace

std::string plain_help() {
  std::string text =
      "Usage: vn [SWITCH...] [OPTION...]\n"
      "Vantrel " VN_VERSION " tests how fast a drive, with the caches in front of it, serves\n"
      "a fixed pattern of line and record operations on one temporary file,\n"
      "TEST$$VN.SPD, and shows each test's time in whole seconds.\n";
  add_section(text, "Switches (separated by blanks, in either case):", kSwitches);
  std::vector<std::string> option_headings;
  add_section(text, "Options:", option_entries(option_headings));
  add_section(text, "Drives:", kDrives);
  add_section(text, "Exit status:", kExitStatuses);
  text += "\nThe manual page, man vn, says more.\n";
  return text;
}
