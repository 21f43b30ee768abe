// The line editor of input_line on a terminal: typed text laid out through
// the screen model from the cursor, with insert mode, word moves and the
// 255-character limit.
#pragma once

#include <string>

#include "console/key_source.h"
#include "console/screen_model.h"

class Display;

// Reads one line from `keys`, editing it on `screen` from the cursor, until
// Enter (or the end of input). Leaves the cursor on the row after the end of
// the text and returns the text as typed.
std::string edit_line(ScreenModel& screen, Display& display, KeySource& keys);
