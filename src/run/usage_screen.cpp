/*
 * Shows three fixed pages of help text, then ends the program. Control runs straight through
 * show_usage_screen: each page starts on a cleared screen and is printed from its table by
 * print_lines, and a key leads on from the first two. The tables are shown in the order
 * kPageOneBody, kPageTwo, kPageThree, which is not the order they stand in.
 */
#include "run/usage_screen.h"

#include <string>

#include "base/program_end.h"
#include "base/version.h"
#include "console/console.h"
#include "files/channel_table.h"
#include "run/author_credit.h"

namespace {

// Twenty lines, blank ones included; additions must stay above row 22, where show_usage_screen
// puts the cursor afterwards.
const char* const kPageTwo[] = {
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

const char* const kPageOneBody[] = {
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
};

const char* const kPageThree[] = {
    ("Vantrel (VN) v" VN_VERSION),  // one line: the parentheses say so to clang
    "",
    "Drives on this system are directories:",
    "  C: is the directory VN was started in.",
    "  Any drive letter can name a directory of its own: set VN_DRIVE_ followed",
    "  by the letter before starting VN, for example VN_DRIVE_E=/mnt/usb",
    "  (VN_DRIVE_C names another directory for C:).",
    "",
    "The test file TEST$$VN.SPD is made in the drive's directory and removed",
    "at the end of a completed run.",
};

// N is deduced from the array, so a table can grow without a count to keep in step; a plain
// pointer would not match.
template <std::size_t N>
void print_lines(const char* const (&lines)[N]) {
  for (const char* line : lines) print_text(line, true);
}

}  // namespace

void show_usage_screen() {
  run_ending().usage_shown = true;  // no test runs: a run without a report
  clear_screen();
  // The adjacent literals join at compile time, so VN_VERSION must be a string literal; the
  // std::string makes the + a concatenation.
  print_text(std::string("Vantrel (VN) v" VN_VERSION " ........................... By:  ") + kAuthorCredit, true);
  print_lines(kPageOneBody);
  wait_for_any_key();

  clear_screen();
  print_lines(kPageTwo);
  place_cursor(22, 1);
  wait_for_any_key();

  clear_screen();
  print_lines(kPageThree);
  // On a terminal display, final_row_count turns row 22, column 1 into 22 - 1 = 21 rows to keep,
  // more than this page's ten lines.
  place_cursor(22, 1);
  // Must come before end_program, which does not return.
  close_all_files();
  end_program(0);
}
