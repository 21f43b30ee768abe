// Report files: prepared before the run, written whole after it. The name
// "-" stands for standard output.
//
// A report goes to what FILE names. A character device, a FIFO or a pipe
// (/dev/null, /dev/stdout on a terminal, `>(jq .)`) gets the bytes written
// into it. A regular file, or a name that is free, is replaced whole: a
// temporary file in the same directory, flushed to the disk, then renamed
// over the name, so that a reader sees the earlier file or the new one,
// never a part; a symbolic link is followed and its target replaced so, in
// the target's own directory. The regular file that standard output is
// gets the report after the stream (with "-" the stream goes to standard
// error instead).
//
// In a sticky directory (as /tmp) the kernel's rules for shared
// directories hold whatever the system's settings say: a link there that
// belongs to neither the user nor the directory's owner is not followed
// (in a world-writable one: host/report_paths.h), and a FIFO or a file
// there that belongs to neither is not written or replaced. What is
// checked before the run is what is written after it: the directory and
// the device or FIFO are held open from the check to the end, and a name
// free at the check is taken only while it is still free, so that what
// another user puts there during the run is refused by the same rules.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

struct ReportFile {
  enum class Kind { kStandardOutput, kDevice, kReplaced };
  Kind kind = Kind::kStandardOutput;
  std::string shown;      // FILE as given, for the user's messages
  std::string target;     // the file written into or replaced, links followed
  // kDevice, kReplaced: the target's directory, held open from the check
  // to the end, and the target's name in it (empty for a pipe reached
  // through /proc).
  int directory = -1;
  std::string name;
  // kDevice: the device or FIFO, held (O_PATH) and opened for writing
  // only when the report is written.
  int object = -1;
  bool fifo = false;
  // kReplaced: the file replaced, as checked (none for a free name), the
  // temporary file's name in the directory, and the temporary file, made at
  // the check and kept open.
  bool replaces = false;
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;  // the permission bits the report gets
  std::string temporary;
  int temporary_fd = -1;
  // Set when a signal that ends the program came before the report was
  // done: a replaced file was left as it was, a FIFO never opened.
  bool given_up = false;
};

// What writing a report asks of its caller. `ended` (when set) tells
// whether a signal that ends the program has come since the reports
// began; `tell` (when set) shows a line on standard error.
struct ReportCalls {
  bool (*ended)() = nullptr;
  void (*tell)(const std::string& line) = nullptr;
};

// Prepares the report at `path` and proves before the run what its
// writing needs: for a replaced file, the temporary file is made in the
// final directory now (so a directory that takes no new file, or a name
// too long for the temporary one, shows here). Returns empty, or why no
// report can be written there as a short phrase ("no directory /x",
// "/x is a directory", "cannot write in /x: Read-only file system",
// "cannot replace /x/r.json: Operation not permitted", "cannot follow
// /tmp/r.json: another user's link in a sticky directory"); on a problem
// nothing is left behind.
std::string prepare_report_file(const std::string& path, ReportFile& file);

// Writes `text` as the report of a prepared file. A replaced file gets the
// permission bits of the file it replaces, never its set-user-ID,
// set-group-ID or sticky bit (a new one gets the mode the umask gives). A
// FIFO is opened without blocking; while it has no reader, the program
// says once that it waits ("waiting for a reader of FILE") and sleeps
// until one comes, a signal that ends the program comes (`calls.ended`:
// given up), or, when such a signal came before, kEndingWaitMs have
// passed. A signal that ends the program while a replaced file is
// written gives it up before the rename; one while a device or standard
// output waits for room lets it take the rest for kEndingWaitMs at most
// (host/write_fully.h), else gives it up. A reader gone (EPIPE) is no
// failure. Returns empty, or why it failed ("No space left on device",
// "cannot replace /tmp/r.json: another user's file put there in a sticky
// directory"); a
// report failed or given up leaves no temporary file behind.
std::string write_report_file(ReportFile& file, std::string_view text, const ReportCalls& calls = {});

// Gives up a prepared report that is not to be written: its temporary file
// is removed and FILE is left as it was.
void discard_report_file(ReportFile& file);
