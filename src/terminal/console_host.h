// Puts the console on this process's standard streams: the screen on
// standard output, or on standard error while standard output carries the
// reports, or nowhere (--quiet); a terminal display where that output is a
// terminal that terminfo knows, else a byte stream. Keys from the terminal
// when the input is one, else a byte stream; none with the screen nowhere.
#pragma once

// Where the screen goes.
enum class ConsoleOutput { kStandardOutput, kStandardError, kNowhere };

// Attaches the console with its screen on `output`; call after
// install_signal_handlers.
void open_console_on_host(ConsoleOutput output = ConsoleOutput::kStandardOutput);

// The last output, the screen left visible, the terminal's modes restored.
void close_console_on_host();

// The errno of the first write of the console's output that failed, or 0
// (Display::output_failure).
int console_output_failure();

// "standard output" or "standard error": where the screen went.
const char* console_output_name();
