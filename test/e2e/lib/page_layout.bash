# page_layout_problems PAGE WIDTHxHEIGHT: what page_layout.js finds wrong
# with PAGE (an HTML file) laid out by headless Chromium ($browser) in a
# viewport of that size, one line each; nothing when all is in place. The
# page itself holds no script: a copy gets it.
page_layout_problems() {
  local page=$1 size=$2
  local copy="$work/layout_$(basename "$page" .html)_$size.html"
  { sed 's|</body>||; s|</html>||' "$page"
    printf '<script>\n'; cat "$VN_SOURCE_DIR/test/e2e/lib/page_layout.js"; printf '</script>\n</body>\n</html>\n'
  } >"$copy"
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$work/profile" --window-size="${size/x/,}" --dump-dom "file://$copy" \
    2>>"$work/browser.log" >"$copy.dom" || { echo "the browser did not render $page at $size"; return; }
  grep -q 'id="layout-problems"' "$copy.dom" || { echo "no layout check ran on $page at $size"; return; }
  perl -0ne 'print "$1\n" if m{<pre id="layout-problems">(.*?)</pre>}s' "$copy.dom" | sed '/^$/d'
}

# expect_good_layout PAGE NAME: PAGE at a phone's 390 x 844, a laptop's
# 1280 x 800 and a wide screen's 1920 x 1080 has nothing outside the
# viewport or its scroll box, no text too small to read and no texts that
# overlap. A screenshot of each is made for a person to look at
# (NAME_390x844.png, ... in the build folder).
expect_good_layout() {
  local page=$1 name=$2 size problems shot
  for size in 390x844 1280x800 1920x1080; do
    problems=$(page_layout_problems "$page" "$size")
    [[ -z $problems ]] || fail "$(basename "$page") at $size: $(head -5 <<<"$problems" | tr '\n' ';')"
    shot="${VN_TOOLS_DIR:-$work}/${name}_$size.png"
    timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
      --user-data-dir="$work/profile" --window-size="${size/x/,}" --screenshot="$shot" \
      "file://$page" >/dev/null 2>>"$work/browser.log" || fail "no screenshot of $page at $size"
  done
}

# boxes_that_scroll PAGE WIDTHxHEIGHT: the boxes of PAGE that scroll
# sideways at that size, as the last expect_good_layout of it found them
# ("div.table-box 2401 px in 1848, ..."); nothing when none does.
boxes_that_scroll() {
  local dom="$work/layout_$(basename "$1" .html)_$2.html.dom"
  [[ -s $dom ]] || { echo "no layout of $1 at $2"; return; }
  grep -o 'data-scrolling="[^"]*"' "$dom" | sed -E 's/^data-scrolling="(.*)"$/\1/'
}
