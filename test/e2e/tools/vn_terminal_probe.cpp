// Drives the terminal display and keys the way the program does, for the
// whole-program terminal tests. Modes:
//   glyphs  row 1 holds "G:" and the codes B3 DB 01 80 C4 F8, then a key wait
//   fill    all 25 rows filled with their row letter, then two key waits
//   flood N N numbered progress lines on one row, then a key wait
//   crash   a screen, then abort()
//   keys    each key as "KEY n m ..." (its codes) until the key q
//   line    one answer to a prompt, shown as "ITEM=[...]"
//   quiet S     "Processing a quiet pass" on row 7, then S seconds of reads
//               of a small file with a break check before each and nothing
//               printed, then "QUIET DONE" and a key wait; the loop's start
//               and end are marked by an access() of a name that says so
//   progress S  the same, with a progress line printed before each read
// The seconds of quiet and progress are counted on the kernel's clock, so
// that a clock held still by libfaketime does not hold the loop.
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/break_check.h"
#include "base/program_end.h"
#include "console/console.h"
#include "console/display.h"
#include "console/key_source.h"
#include "terminal/console_host.h"
#include "host/signal_handlers.h"
#include "run/start_up.h"

namespace {

void glyphs() {
  print_text("G:\xB3\xDB\x01\x80\xC4\xF8:END", true);
  print_text("Press a key", false);
  wait_for_any_key();
}

void fill() {
  for (int row = 1; row <= 25; ++row) {
    place_cursor(row, 1);
    std::string text(80, static_cast<char>('A' + row - 1));
    text[0] = '<';
    text[79] = '>';
    print_text(text, false);
  }
  place_cursor(1, 1);
  wait_for_any_key();
  wait_for_any_key();
}

void flood(int count) {
  for (int i = 1; i <= count; ++i) {
    place_cursor(3, 1);
    print_long(i, false);
  }
  place_cursor(4, 1);
  print_text("FLOOD DONE", true);
  wait_for_any_key();
}

void crash() {
  print_text("ABOUT TO CRASH", true);
  console_display().flush();
  std::abort();
}

void keys() {
  print_text("KEYS", true);
  for (;;) {
    check_break();
    std::string key = poll_key();
    if (key.empty()) {
      console_display().flush();
      if (!console_keys().wait_for_input(-1)) return;
      continue;
    }
    if (key == "q") return;
    std::string text = "KEY";
    for (char code : key) {
      text += ' ';
      text += std::to_string(static_cast<unsigned char>(code));
    }
    print_text(text, true);
  }
}

void line() {
  std::string item = input_line("Answer");
  print_text("ITEM=[" + item + "]", true);
}

double kernel_seconds() {
  timespec now{};
  syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A pass like the benchmark's: one read of a record per step, the break
// check before it, and (with `progress`) the record number shown first.
void pass(double seconds, bool progress) {
  char name[] = "/tmp/vn-probe-pass-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return;
  unlink(name);
  char record[32];
  std::memset(record, '9', sizeof record);
  for (int i = 0; i < 64; ++i) {
    if (write(fd, record, sizeof record) != static_cast<ssize_t>(sizeof record)) return;
  }
  place_cursor(7, 5);
  print_text(progress ? "Processing a progress pass" : "Processing a quiet pass", true);
  // Marks in a system-call trace where the loop starts and ends.
  access("vn-probe: loop starts", F_OK);
  const double end = kernel_seconds() + seconds;
  long steps = 0;
  for (;; ++steps) {
    if ((steps & 255) == 0 && kernel_seconds() >= end) break;
    if (progress) {
      place_cursor(8, 5);
      print_text("Reading Record: ", false);
      print_single(static_cast<float>(steps % 64 + 1), true);
    }
    check_break();
    if (pread(fd, record, sizeof record, (steps % 64) * 32) < 0) break;
  }
  access("vn-probe: loop ends", F_OK);
  close(fd);
  place_cursor(10, 1);
  print_text("QUIET DONE", true);
  wait_for_any_key();
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "glyphs";
  std::setlocale(LC_CTYPE, "");
  plug_in_host();
  install_signal_handlers();
  open_console_on_host();
  int status = 0;
  try {
    clear_screen();
    if (std::strcmp(mode, "fill") == 0) {
      fill();
    } else if (std::strcmp(mode, "flood") == 0) {
      flood(argc > 2 ? std::atoi(argv[2]) : 100000);
    } else if (std::strcmp(mode, "keys") == 0) {
      keys();
    } else if (std::strcmp(mode, "line") == 0) {
      line();
    } else if (std::strcmp(mode, "quiet") == 0 || std::strcmp(mode, "progress") == 0) {
      pass(argc > 2 ? std::atof(argv[2]) : 3, std::strcmp(mode, "progress") == 0);
    } else if (std::strcmp(mode, "crash") == 0) {
      crash();
    } else {
      glyphs();
    }
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  close_console_on_host();
  return status;
}
