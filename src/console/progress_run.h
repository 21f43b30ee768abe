// A run of one progress line printed over and over with a count one higher
// each time, as a timed loop prints it for every record: after its second
// print in a row the line's text is kept (label, number item, CR LF), and
// each further print only notes the count. What the prints would have done
// to the screen model (the bytes into the stream, one line each; the cells;
// the cursor) is done at once when anything else is about to look at or
// change the model (settle_progress_run), so the stream's bytes and the
// model are those the prints would have made, and the stream's buffer
// empties where it did.
//
// A run takes counts with as many digits as its first, as many lines as
// the stream's buffer had room for at its start, and no print while a
// signal waits; the print after it goes the common way, and may begin the
// next run. Anything settled ends the run, and so does every draw of a
// terminal, which comes after a settle. The labels are the loops'
// literals: a line is known by its label's address, row and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/break_check.h"
#include "console/screen_model.h"

struct ProgressRun {
  const char* label = nullptr;  // of the line printed last the common way
  std::uint32_t place = 0;      // its row, column and label length (place_key)
  std::int64_t printed = -2;    // the count last printed
  std::int64_t limit = -1;      // the highest count the run takes; -1 while there is none
  // While a run goes on: the count the model shows, the line's place, and
  // its text for that count.
  std::int64_t shown = -2;
  int row = 0;
  int column = 0;
  std::size_t length = 0;     // of the label and the number item
  std::size_t digits_at = 0;  // where the digits begin in `text`
  char text[kScreenColumns + 2];
};

namespace progress_run_detail {

extern ProgressRun run;

// Does to the model what the prints after `shown` would have done, and
// ends the run.
void catch_up(ScreenModel& screen);

// A line's row, column and label length as one number.
constexpr std::uint32_t place_key(int row, int column, std::size_t label_size) {
  return static_cast<std::uint32_t>(row) | static_cast<std::uint32_t>(column) << 8 |
         static_cast<std::uint32_t>(label_size) << 16;
}

}  // namespace progress_run_detail

// Brings the model up to date with the run's prints, and ends the run.
inline void settle_progress_run(ScreenModel& screen) {
  if (progress_run_detail::run.limit >= 0) [[unlikely]] progress_run_detail::catch_up(screen);
}

// Forgets the run and the line printed last (the model was reset).
void forget_progress_run();

// After a print that begins no run (and after the settle before it, so that
// no run goes on): forgets the line printed last, so that the next print
// of that line begins none either.
inline void forget_progress_line() { progress_run_detail::run.label = nullptr; }

// The print of the line at `row`, `column` with `label` and `count` within
// the run: true when it only noted the count.
[[gnu::always_inline]] inline bool print_within_run(int row, int column, std::string_view label,
                                                    std::int64_t count) {
  using progress_run_detail::run;
  if (run.label != label.data() ||
      run.place != progress_run_detail::place_key(row, column, label.size()) ||
      count != run.printed + 1 || count > run.limit || signal_pending()) {
    return false;
  }
  run.printed = count;
  return true;
}

// After the line at `row`, `column` with `label` and a count from 0 to
// 10^7 - 1 was printed the common way (model_print_line), its text and
// blank `number` in the cells: notes it, and begins a run when it printed
// the count one lower just before.
[[gnu::always_inline]] inline void note_progress_line(const ScreenModel& screen, int row,
                                                      int column, std::string_view label,
                                                      std::int64_t count,
                                                      std::string_view number);

namespace progress_run_detail {
void begin_run(const ScreenModel& screen, int row, int column, std::string_view label,
               std::int64_t count, std::string_view number);
}  // namespace progress_run_detail

inline void note_progress_line(const ScreenModel& screen, int row, int column,
                               std::string_view label, std::int64_t count,
                               std::string_view number) {
  using progress_run_detail::run;
  const std::uint32_t place = progress_run_detail::place_key(row, column, label.size());
  // Only while the display has been told of a change: every draw, which
  // clears that, comes after a settle, so no draw misses a print of the
  // run. (A terminal without a redraw timer draws from the prints
  // themselves and never gets a run.)
  if (run.label == label.data() && run.place == place && count == run.printed + 1 &&
      row < kWindowRows && screen.redraw_scheduled) [[unlikely]] {
    progress_run_detail::begin_run(screen, row, column, label, count, number);
    return;
  }
  run.label = label.data();
  run.place = place;
  run.printed = count;
  run.limit = -1;
}
