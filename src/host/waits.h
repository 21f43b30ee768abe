// Waiting in the kernel: for a terminal's input, or for a moment.
#pragma once

// Sleeps in poll() until `fd` has input, a signal arrives or `timeout_ms`
// passes (-1: no limit). False when the terminal is closed or hung up: a
// hung-up terminal has nothing left to read.
bool wait_for_fd_input(int fd, int timeout_ms);

// Sleeps for `milliseconds`; a signal (a resize, a redraw) does not cut the
// moment short.
void pause_moment(int milliseconds);
