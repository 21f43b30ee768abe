// Waiting for a terminal's input in the kernel.
#pragma once

// Sleeps in poll() until `fd` has input, a signal arrives or `timeout_ms`
// passes (-1: no limit). False only when the input is closed or hung up
// with nothing left to read.
bool wait_for_fd_input(int fd, int timeout_ms);
