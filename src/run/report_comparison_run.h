// --compare A.json B.json ...: saved reports side by side instead of a run.
#pragma once

#include "run/command_line.h"

// Reads the reports named in `words`, writes their comparison as Markdown
// to standard output (to standard error when an export goes there) and, in
// each format asked for with the export options, to those files too; with
// --fail-slower, then a line on standard error for each test of a later
// report slower than the first's past the threshold. Runs no test and
// draws nothing. Returns the exit status: 0; 2 with one line on standard
// error, and nothing written, when fewer than two reports are named, an
// export's file cannot be written or is one of the reports compared, or a
// report cannot be read or is none this program compares; 1 when an
// export could not be written at the end, or a test was slower past the
// threshold of --fail-slower. After a signal that ends the program no
// further export is begun and the one being written is finished or given
// up, as after a run; the caller then ends by that signal.
int compare_saved_reports(const CommandWords& words);
