/*
 * Chooses a display and a key source for the process's streams, owns both, and lends them to the
 * console as plain pointers. The display is made first, because the choice of keys asks it whether
 * it is a terminal. Closing finishes both objects but keeps them, so a write failure can still be
 * asked for afterwards.
 */
#include "terminal/console_host.h"

#include <memory>
#include <unistd.h>

#include "console/console.h"
#include "console/display.h"
#include "console/key_source.h"
#include "console/silent_console.h"
#include "terminal/stream_display.h"
#include "terminal/stream_keys.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_tty_keys.h"

namespace {

std::unique_ptr<Display> host_display;
std::unique_ptr<KeySource> host_keys;
ConsoleOutput host_output = ConsoleOutput::kStandardOutput;

std::unique_ptr<Display> display_on(ScreenModel& screen, ConsoleOutput output) {
  if (output == ConsoleOutput::kNowhere) return std::make_unique<SilentDisplay>(false);
  const int fd = output == ConsoleOutput::kStandardError ? STDERR_FILENO : STDOUT_FILENO;
  std::unique_ptr<Display> display = make_terminal_display(screen, fd);
  // Null came back for an output that is no terminal, or for a TERM that is unset or "dumb", for
  // example.
  if (!display) display = make_stream_display(screen, fd);
  return display;
}

}  // namespace

void open_console_on_host(ConsoleOutput output) {
  ScreenModel& screen = console_screen();
  host_output = output;
  host_display = display_on(screen, output);
  if (output == ConsoleOutput::kNowhere) {
    host_keys = std::make_unique<NoKeys>();
  } else if (isatty(STDIN_FILENO)) {
    // With the screen sent to a file and a terminal as input, the second choice applies.
    host_keys = host_display->is_terminal() ? make_terminal_keys() : make_tty_keys();
  }
  if (!host_keys) host_keys = make_stream_keys(STDIN_FILENO);
  attach_console(host_display.get(), host_keys.get());
}

void close_console_on_host() {
  settle_console();
  if (host_keys) host_keys->finish();
  if (host_display) host_display->finish();
}

int console_output_failure() { return host_display ? host_display->output_failure() : 0; }

const char* console_output_name() {
  return host_output == ConsoleOutput::kStandardError ? "standard error" : "standard output";
}
