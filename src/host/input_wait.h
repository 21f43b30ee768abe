// Waiting for a terminal's input in the kernel.
#pragma once

// Sleeps in poll() until `fd` has input, a signal arrives or `timeout_ms`
// passes (-1: no limit). False when the terminal is closed or hung up: a
// hung-up terminal has nothing left to read.
bool wait_for_fd_input(int fd, int timeout_ms);
