# The test file's system calls for one whole run, worked out from the
# benchmark's rules, one event a line:
#   open-w / open-r / open-rw   an open for output, input or read-write
#   trunc                       the cut of an output file at its first write
#   w<n> / r<n>=<got>           a write of n bytes; a read of n that got <got>
#   s<offset>                   a positioning
#   close, unlink
# Variables: mode (S, R, B or empty), count (the record count), size (the
# sample size, whole), seed (bits 8 to 23 of the generator state that the
# held clock gives on every re-seed).
function even(x,   whole, rest) {  # nearest whole number, halves to even (x >= 0)
  whole = int(x); rest = x - whole
  if (rest > 0.5 || (rest == 0.5 && whole % 2 == 1)) whole++
  return whole
}
function put(n) { print "s" (n - 1) * length_; print "w2"; if (size > 0) print "w" size }
function get(n) {
  print "s" (n - 1) * length_
  if (n > records) { print "r2=0"; return }
  print "r2=2"; if (size > 0) print "r" size "=" size
}
function draw() {
  state = (state * 16598013 + 12820163) % 16777216
  return state
}
function drawn(c,   n) { n = int(c * draw() / 16777216); return n < 1 ? 1 : n }
BEGIN {
  length_ = size + 2
  lines = 0
  for (c = 1; c <= count; c++) lines++
  print "open-w"
  if (mode != "R") {
    print "trunc"
    for (i = 1; i <= lines; i++) print "w" length_
    print "close"
    print "open-r"
    for (i = 1; i <= lines; i++) print "r" length_ "=" length_
    print "r" length_ "=0"
    print "close"
    print "unlink"
    if (mode == "S") exit
  } else {
    print "trunc"; print "close"
  }
  records = 0
  print "open-rw"
  for (c = 1; c <= count; c++) { put(even(c)); records++ }
  print "close"
  print "open-rw"
  print "s0"; for (c = 1; c <= count; c++) get(even(c))
  print "s0"; for (c = 1; c <= count; c += 10) get(even(c))
  print "s0"; for (c = 1; c <= count; c += 10) put(even(c))
  print "close"
  print "open-rw"
  print "s0"
  half = int(count / 2); falling = count
  for (c = 1; c <= half; c++) { get(even(c)); get(even(falling)); falling-- }
  print "close"
  print "open-rw"
  lower = half
  for (c = half; c <= count; c++) { lower--; if (lower < 1) break; get(even(c)); get(even(lower)) }
  print "close"
  print "open-rw"
  state = 327680
  for (c = 1; c <= count; c++) {
    state = state % 256 + seed * 256
    get(drawn(c))
    put(drawn(c))
  }
  print "close"
  print "unlink"
}
