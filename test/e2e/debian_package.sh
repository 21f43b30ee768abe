#!/usr/bin/env bash
# The Debian package as a user gets it: built by scripts/build-package, its
# fields and files, lintian's verdict, and the binary it installs, unpacked
# into a scratch root and run there, with the documentation beside it
# written for the user. As root in CI (a machine thrown away
# afterwards) it is also installed with apt-get, found by man and on PATH,
# and removed again.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
for tool in dpkg-deb dpkg-shlibdeps lintian faketime jq; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
make_scratch

build="${VN_TOOLS_DIR:-$work}/package"
deb=$("$VN_SOURCE_DIR/scripts/build-package" "$build") || { fail "build-package failed"; finish; }
version=$(sed -n 's/^project(vantrel VERSION \([0-9.]*\).*/\1/p' "$VN_SOURCE_DIR/CMakeLists.txt")
arch=$(dpkg --print-architecture)
# The name is made from the Package, Version and Architecture fields.
expect_equal "package file" "$build/vantrel_${version}_${arch}.deb" "$deb"

field() { dpkg-deb --field "$deb" "$1"; }
expect_equal "Section" utils "$(field Section)"
[[ -n "$(field Maintainer)" ]] || fail "no Maintainer field"
# dpkg-shlibdeps names the libraries with the versions the binary needs.
depends=$(field Depends)
for library in libc6 libncursesw6 libstdc++6; do
  [[ ", $depends" == *", $library (>= "* ]] || fail "Depends lacks $library: $depends"
done
[[ $(field Description | wc -l) -gt 3 ]] || fail "no long description"

# Exactly these files, and the same under another prefix from cmake --install.
wanted=$(printf '%s\n' usr/bin/vn usr/share/doc/vantrel/changelog.gz \
  usr/share/doc/vantrel/copyright usr/share/doc/vantrel/user-guide.md \
  usr/share/man/man1/vn.1.gz)
packed=$(dpkg-deb --contents "$deb" | awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort)
expect_equal "files in the package" "$wanted" "$packed"

cmake --install "$build" --prefix "$work/local/usr" >/dev/null
installed=$(cd "$work/local" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
expect_equal "files from cmake --install" "$wanted" "$installed"

# Errors and warnings fail; the informational tags do not show.
lint=$(lintian "$deb" 2>&1 | grep -v '^running with root privileges')
[[ -z "$lint" ]] || fail "lintian: $lint"

# The version is the same in the changelog as in the package.
expect_equal "changelog version" "vantrel ($version)" \
  "$(gzip -dc "$work/local/usr/share/doc/vantrel/changelog.gz" | head -1 | cut -d' ' -f1-2)"

# The unpacked binary: its version line, and a whole run with the clock
# held still, byte for byte as the built program gives it.
dpkg-deb -x "$deb" "$work/root"
vn="$work/root/usr/bin/vn"
expect_equal "--version" "Vantrel v$version" "$("$vn" --version)"
mkdir -p "$work/c"
(cd "$work/c" && VN_DRIVE_C="$work/c" faketime -f '2026-12-22 10:00:00' timeout 20 \
   "$vn" /D:C /N:2 /S --export-json "$work/run.json" </dev/null >"$work/run.txt")
expect_equal "run status" 0 "$?"
cmp -s "$work/run.txt" "$VN_SOURCE_DIR/test/e2e/expected/run_sequential_2.txt" ||
  fail "installed run: bytes differ ($(cmp "$work/run.txt" "$VN_SOURCE_DIR/test/e2e/expected/run_sequential_2.txt" 2>&1))"

# The documentation is the user's: the files the manual page names are in
# the package, the guide names every field of the report that run wrote,
# and nothing installed tells of building or testing from the sources.
doc="$work/root/usr/share/doc/vantrel"
for named in $(gzip -dc "$work/root/usr/share/man/man1/vn.1.gz" | grep -o '/usr/share/doc/vantrel/[A-Za-z0-9._\-]*[A-Za-z0-9]' |
               sed 's/\\-/-/g' | sort -u); do
  [[ -f "$work/root$named" ]] || fail "the manual page names $named, which the package lacks"
done
keys=$(jq -r '[paths | map(select(type == "string")) | last | values] | unique[]' "$work/run.json")
[[ -n "$keys" ]] || fail "no report from the installed run"
if [[ -f "$doc/user-guide.md" ]]; then
  unnamed=$(for key in $keys; do grep -qF "\`$key\`" "$doc/user-guide.md" || echo "$key"; done)
  [[ -z "$unnamed" ]] || fail "the user guide does not name the report's fields:" $unnamed
else
  fail "no user guide in the package"
fi
developer=$(grep -nE '\./vn|run-tests|scripts/|build/|src/|test/' "$doc"/*.md)
[[ -z "$developer" ]] || fail "the installed documentation speaks of the sources: $developer"

if [[ $(id -u) -eq 0 && "${CI:-}" == "true" ]]; then
  if dpkg-query -W -f='${Status}' vantrel 2>/dev/null | grep -q 'ok installed'; then
    echo "vantrel is installed already; the apt-get install is not tried"
  else
    # Wait for the package lock rather than fail when apt runs elsewhere.
    apt_get() {
      apt-get -y -o DPkg::Lock::Timeout=300 "$@" >"$work/apt.log" 2>&1 ||
        fail "apt-get $*: $(cat "$work/apt.log")"
    }
    export DEBIAN_FRONTEND=noninteractive
    apt_get install "$deb"
    expect_equal "vn on PATH" "Vantrel v$version" "$(vn --version 2>&1)"
    expect_equal "vn from PATH" /usr/bin/vn "$(command -v vn)"
    # Some minimal images tell dpkg to leave every manual page out.
    if grep -qs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
      echo "dpkg leaves manual pages out on this machine; man -w is not tried"
    else
      expect_equal "man -w vn" /usr/share/man/man1/vn.1.gz "$(man -w vn 2>&1)"
    fi
    apt_get remove vantrel
    [[ -e /usr/bin/vn ]] && fail "/usr/bin/vn is still there after apt-get remove"
    dpkg-query -W -f='${Status}' vantrel 2>/dev/null | grep -q 'ok installed' &&
      fail "vantrel is still installed after apt-get remove"
  fi
elif in_ci; then
  skip_part "not root: the package is not installed with apt-get"
fi

finish
