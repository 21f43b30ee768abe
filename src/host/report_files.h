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
// gets the report after the stream, as "-" does.
#pragma once

#include <string>
#include <string_view>

struct ReportFile {
  enum class Kind { kStandardOutput, kDevice, kReplaced };
  Kind kind = Kind::kStandardOutput;
  std::string shown;      // FILE as given, for the user's messages
  std::string target;     // the file written into or replaced, links followed
  // kReplaced: the target's directory, held open from the check to the
  // end; the target's and the temporary file's names in it; the temporary
  // file, made at the check and kept open.
  int directory = -1;
  std::string name;
  std::string temporary;
  int temporary_fd = -1;
};

// Prepares the report at `path` and proves before the run what its
// writing needs: for a replaced file, the temporary file is made in the
// final directory now (so a directory that takes no new file, or a name
// too long for the temporary one, shows here), and an existing FILE in a
// sticky directory must be one the user may replace. Returns empty, or why
// no report can be written there as a short phrase ("no directory /x",
// "/x is a directory", "cannot write in /x: Read-only file system",
// "cannot replace /x/r.json: Operation not permitted"); on a problem
// nothing is left behind.
std::string prepare_report_file(const std::string& path, ReportFile& file);

// Writes `text` as the report of a prepared file. A replaced file keeps
// the mode of the file it replaces (a new one gets the mode the umask
// gives). Returns empty, or why it failed ("No space left on device"); a
// failed write leaves no temporary file behind.
std::string write_report_file(ReportFile& file, std::string_view text);

// Gives up a prepared report that is not to be written: its temporary file
// is removed and FILE is left as it was.
void discard_report_file(ReportFile& file);
