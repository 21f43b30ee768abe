// The reports asked for with --export-json, --export-csv, --export-markdown
// and --export-html: their files checked before anything is drawn, the
// drive's facts read before the run starts, and every report written when
// the run has ended, by whatever path. A run that showed the usage screen
// ran no test and writes no report.
#pragma once

#include <string>

#include "run/command_line.h"
#include "workload/run_settings.h"

struct RunMeasures;

// Keeps the reports asked for in `words` and the command line, and notes
// the time the program started. Each report's file is prepared now
// (host/report_files.h: a temporary file made in its final directory).
// Returns the line to show when a report's file cannot be written
// ("--export-json: no directory /x"), else empty; then nothing is kept.
std::string prepare_exports(const CommandWords& words);

// Gives up every prepared report without writing it (a run that ends
// before it starts): FILE is left as it was.
void discard_exports();

// True when a report was asked for (and its file could be written).
bool exports_planned();

// Reads the facts of the drive named by `settings`, and finds its block
// device's counters for the readings around each test, when a report was
// asked for; nothing otherwise. Called once the drive is known, before the first
// start reading.
void note_drive_before_run(const RunSettings& settings);

// Keeps the measures of the run that just ended for the report, when a
// report was asked for: each counted run of --runs, in turn. False when
// there was no memory to keep it: then no further run should be made, and
// write_exports writes no report but says "Out of memory".
bool keep_run_for_report(const RunMeasures& measures);

// Out of memory for a run's own measuring (its context): no report is
// written, and write_exports says "Out of memory".
void give_up_reports_for_memory();

// Writes each report asked for, in the order given, after the run has ended
// and the console has been given back; after the usage screen it writes
// none and discards them. A report that cannot be written gives one line
// on standard error; the others are still written. A signal that ends the
// program (run/run_endings.h: ending_signal_waiting) stops the writing:
// the report being written is given up or finished within the bounded
// wait (host/report_files.h), no later one is begun and each FILE not
// begun is left as it was. Out of memory, the reports not yet written are
// given up (their temporary files removed) and "Out of memory" is told on
// standard error. False when one could not be written.
bool write_exports();
