# Turns `strace -y` lines into the events of transfer_model.awk: only the
# calls on the test file, size queries (fstat) left out.
/TEST\$\$VN\.SPD/ {
  call = $2; sub(/\(.*/, "", call)
  result = $NF
  if (call == "openat") {
    if ($0 ~ /O_RDWR/) print "open-rw"; else if ($0 ~ /O_WRONLY/) print "open-w"; else print "open-r"
  } else if (call == "ftruncate") print "trunc"
  else if (call == "write") { n = $(NF - 2); sub(/\).*/, "", n); print "w" n }
  else if (call == "read") { n = $(NF - 2); sub(/\).*/, "", n); print "r" n "=" result }
  else if (call == "lseek") { n = $0; sub(/^[^,]*, /, "", n); sub(/,.*/, "", n); print "s" n }
  else if (call == "close") print "close"
  else if (call == "unlink" || call == "unlinkat") print "unlink"
}
