// Puts the console on this process's standard input and output: a terminal
// display when the output is a terminal that terminfo knows, else a byte
// stream; keys from the terminal when the input is one, else a byte stream.
#pragma once

// Attaches the console; call after install_signal_handlers.
void open_console_on_host();

// The last output, the screen left visible, the terminal's modes restored.
void close_console_on_host();

// The errno of the first write of the console's output that failed, or 0
// (Display::output_failure).
int console_output_failure();
