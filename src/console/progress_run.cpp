#include "console/progress_run.h"

#include <algorithm>

#include "base/byte_runs.h"
#include "console/number_text.h"

ProgressRun progress_run_detail::run;

namespace {

// The highest count with `digits` digits, for 1 to 7.
constexpr std::int64_t kHighestWith[] = {0, 9, 99, 999, 9999, 99999, 999999, 9999999};

// Steps the count in a line's text by one, `last` its last byte (the
// blank after the digits): below the run's limit the carry stops within
// the digits.
void step_digits(char* last) {
  char* at = last;
  while (*--at == '9') *at = '0';
  ++*at;
}

}  // namespace

void progress_run_detail::catch_up(ScreenModel& screen) {
  if (run.printed != run.shown) {
    if (ByteSink* echo = screen.echo) {
      // The run's lines go straight into the stream's buffer, which had room
      // for all of them at the run's start and has taken nothing since; the
      // place and the size are kept out of the loop.
      char* const last = run.text + (run.length - 1);
      const std::size_t size = run.length + 2;
      std::uint8_t* const start = echo->end();
      std::uint8_t* at = start;
      for (std::int64_t count = run.shown; count < run.printed; ++count) {
        step_digits(last);
        copy_bytes(at, run.text, size);
        at += size;
      }
      echo->added(static_cast<std::size_t>(at - start));
    } else {
      number_text_detail::write_digits(static_cast<std::uint32_t>(run.printed),
                                       run.text + run.digits_at);
    }
    copy_bytes(screen.cells[run.row - 1] + (run.column - 1), run.text, run.length);
    screen.row = run.row + 1;
    screen.column = 1;
    screen.changed = true;
    run.shown = run.printed;
  }
  run.limit = -1;
}

void progress_run_detail::begin_run(const ScreenModel& screen, int row, int column,
                                    std::string_view label, std::int64_t count,
                                    std::string_view number) {
  run.label = label.data();
  run.place = place_key(row, column, label.size());
  run.printed = count;
  run.shown = count;
  run.row = row;
  run.column = column;
  run.length = label.size() + number.size();
  run.digits_at = label.size() + 1;
  copy_bytes(run.text, label.data(), label.size());
  copy_bytes(run.text + label.size(), number.data(), number.size());
  run.text[run.length] = '\r';
  run.text[run.length + 1] = '\n';
  std::int64_t limit = kHighestWith[number.size() - 2];
  // Into a stream, as many lines as its buffer has room for now.
  if (const ByteSink* echo = screen.echo) {
    limit = std::min<std::int64_t>(limit, count + static_cast<std::int64_t>(echo->room() / (run.length + 2)));
  }
  run.limit = limit;
}

void forget_progress_run() { progress_run_detail::run = ProgressRun{}; }
