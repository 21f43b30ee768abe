#include "console/progress_run.h"

#include <algorithm>
#include <cstring>

#include "base/byte_runs.h"
#include "console/number_text.h"

ProgressRun progress_run_detail::run;

namespace {

// Each line of a run no longer than this goes into the stream's buffer in
// one copy of this many bytes: a fixed size copies in a few moves.
constexpr std::size_t kRunCopy = 32;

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
      if (size <= kRunCopy) {
        // A whole kRunCopy bytes for each line, which the next line or the
        // room kept at the run's start takes. After each step with its
        // carries, the lines up to a 9 in the last place step that digit
        // alone.
        char* const last_digit = last - 1;
        const std::size_t digit_at = run.length - 2;
        std::int64_t left = run.printed - run.shown;
        while (left > 0) {
          step_digits(last);
          std::memcpy(at, run.text, kRunCopy);
          at += size;
          char digit = *last_digit;
          const std::int64_t alone = std::min<std::int64_t>('9' - digit, left - 1);
          for (std::int64_t line = 0; line < alone; ++line) {
            std::memcpy(at, run.text, kRunCopy);
            at[digit_at] = static_cast<std::uint8_t>(++digit);
            at += size;
          }
          *last_digit = digit;
          left -= 1 + alone;
        }
      } else {
        for (std::int64_t count = run.shown; count < run.printed; ++count) {
          step_digits(last);
          copy_bytes(at, run.text, size);
          at += size;
        }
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
  // Into a stream, as many lines as its buffer has room for now, with the
  // last one's whole copy (catch_up).
  if (const ByteSink* echo = screen.echo) {
    const std::size_t size = run.length + 2;
    const std::size_t past = size <= kRunCopy ? kRunCopy - size : 0;
    const std::size_t room = echo->room() > past ? echo->room() - past : 0;
    limit = std::min<std::int64_t>(limit, count + static_cast<std::int64_t>(room / size));
  }
  run.limit = limit;
}

void forget_progress_run() { progress_run_detail::run = ProgressRun{}; }
