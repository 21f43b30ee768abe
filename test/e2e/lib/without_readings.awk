# Takes out of a run's calls under `strace -y` (pids and addresses gone,
# descriptors written as FD<) what the readings around each test make
# outside the spans when a report is asked for: the /sys and /proc files,
# getrusage, and the test file's mapping for its cached share, with the
# open and close of a descriptor of its own; and every stat and look at the
# user (geteuid), which are no transfers. What is left of a run with a report is the run without one.
/<\/sys\/|<\/proc\/|"\/sys\/|"\/proc\// { next }
/^(getrusage|mincore|munmap|newfstatat|fstat|statx|geteuid)\(/ { next }
/^mmap\(.*TEST\$\$VN\.SPD/ { next }
# A descriptor of the test file opened read-only and closed with nothing
# between: the cached share's own.
/^openat\(.*TEST\$\$VN\.SPD.*O_RDONLY/ { held = $0; next }
held != "" {
  if ($0 ~ /^close\(FD<.*TEST\$\$VN\.SPD/) { held = ""; next }
  print held
  held = ""
}
{ print }
END { if (held != "") print held }
