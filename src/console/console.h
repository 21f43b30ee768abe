// The console: positional text output on the 25 x 80 screen, number items,
// the bell, key polls and typed lines. Output goes into the screen model;
// the attached display shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen_model.h"

class Display;
class KeySource;

// Connects the console to a display and a key source (neither owned). The
// screen model is reset to blank with the cursor at row 1, column 1.
void attach_console(Display* display, KeySource* keys);
ScreenModel& console_screen();
Display& console_display();
KeySource& console_keys();

void clear_screen();
// A left-out row or column keeps the current one; a row outside 1 to 25 or a
// column outside 1 to 80 raises 5 and leaves the cursor where it was.
void place_cursor(std::optional<int> row, std::optional<int> column);
void print_text(std::string_view text, bool line_end);
void print_single(float value, bool line_end);
void print_long(std::int32_t value, bool line_end);

// The positional forms the results screen is written with: place the
// cursor at `row`, `column`, then print the item.
void print_text_at(int row, int column, std::string_view text, bool line_end = true);
void print_single_at(int row, int column, float value, bool line_end = true);
void print_long_at(int row, int column, std::int32_t value, bool line_end = true);
// `count` blanks; 5 for a count below 0.
std::string blank_run(int count);
void sound_bell();

// A waiting key, or "" at once.
std::string poll_key();
// Waits (sleeping) until a key is pressed and discards it. Ends at once when
// the input has ended.
void wait_for_any_key();
// Prints `prompt`, "?" and " ", reads one line and returns its one item;
// refuses an answer with more on the line ("Redo from start").
std::string input_line(std::string_view prompt);

// The item rules of input_line: true and the item when the line holds one
// item and nothing after it.
bool take_line_item(std::string_view line, std::string& item);

// Output through the system console path, used for "*Break*", error reports
// and the closing lines: on the bottom row it scrolls all 25 rows.
void console_output(std::string_view text);
void console_output_line_end();
