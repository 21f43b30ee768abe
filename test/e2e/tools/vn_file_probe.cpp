// Drives the file services from the command line for the whole-program
// tests: the drive letters come from the environment (VN_DRIVE_X) as in the
// program itself, and every file is the test file X:\TEST$$VN.SPD.
//
//   vn_file_probe X transfers COUNT SAMPLE_SIZE
//       COUNT lines written, sized, read back to the end; the file deleted;
//       COUNT records written, read, sized; the file deleted.
//   vn_file_probe X fill SAMPLE_SIZE
//       lines written until an error; then whether channel 1 is still open.
//   vn_file_probe X open input|output|random [LENGTH]
//       one open (of length LENGTH, else 34) and close.
//   vn_file_probe X delete
//
// Prints "ok" or "error N" (and for fill " channel closed" or
// " channel open") on one line; exit status 0 unless the usage is wrong.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "base/error_number.h"
#include "files/channel_table.h"
#include "files/drive_map.h"
#include "files/file_deletion.h"
#include "files/line_channels.h"
#include "files/record_channels.h"
#include "run/start_up.h"

namespace {

void say(std::string_view text) {
  std::string line(text);
  line += '\n';
  [[maybe_unused]] const ssize_t written =
      ::write(STDOUT_FILENO, line.data(), line.size());
}

int usage() {
  say("usage: vn_file_probe DRIVE transfers|fill|open|delete ...");
  return 2;
}

void transfers(const std::string& name, int count, int sample_size) {
  const int length = sample_size + 2;
  const std::string sample(static_cast<std::size_t>(sample_size), '9');
  std::string buffer;
  open_file(name, 1, length, kModeOutput);
  for (int i = 0; i < count; ++i) write_line(1, sample);
  file_length(1);
  close_all_files();
  open_file(name, 1, length, kModeInput);
  while (!at_end_of_file(1)) read_line(1, buffer);
  close_all_files();
  delete_file(name);

  open_file(name, 1, length, kModeRandom);
  for (int record = 1; record <= count; ++record) put_record(1, record, sample);
  for (int record = 1; record <= count; ++record) get_record(1, record, buffer);
  file_length(1);
  close_all_files();
  delete_file(name);
}

void fill(const std::string& name, int sample_size) {
  const std::string sample(static_cast<std::size_t>(sample_size), '9');
  open_file(name, 1, sample_size + 2, kModeOutput);
  try {
    for (;;) write_line(1, sample);
  } catch (const RunError& raised) {
    bool closed = false;
    try {
      file_length(1);
    } catch (const RunError& after) {
      closed = after.number() == error::kBadFileNumber;
    }
    close_all_files();
    say("error " + std::to_string(raised.number()) +
        (closed ? " channel closed" : " channel open"));
  }
}

int open_mode(std::string_view word) {
  if (word == "input") return kModeInput;
  if (word == "output") return kModeOutput;
  if (word == "random") return kModeRandom;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::string_view(argv[1]).size() != 1) return usage();
  plug_in_host();
  load_drive_map();
  const std::string name = std::string(argv[1]) + ":\\test$$vn.spd";
  const std::string_view command = argv[2];
  try {
    if (command == "transfers" && argc == 5) {
      transfers(name, std::atoi(argv[3]), std::atoi(argv[4]));
      say("ok");
    } else if (command == "fill" && argc == 4) {
      fill(name, std::atoi(argv[3]));
    } else if (command == "open" && (argc == 4 || argc == 5) &&
               open_mode(argv[3]) != 0) {
      open_file(name, 1, argc == 5 ? std::atoi(argv[4]) : 34,
                open_mode(argv[3]));
      close_all_files();
      say("ok");
    } else if (command == "delete" && argc == 3) {
      delete_file(name);
      say("ok");
    } else {
      return usage();
    }
  } catch (const RunError& raised) {
    say("error " + std::to_string(raised.number()));
  }
  return 0;
}
