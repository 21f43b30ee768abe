// The three-page usage screen of "/?".
#pragma once

// Shows the pages with a key wait after the first two, then ends the
// program with status 0 and the cursor at row 22, column 1.
[[noreturn]] void show_usage_screen();
