// Appended to a copy of a report's page by page_layout.bash: once the page
// is laid out, it lists in a pre element of its own every text or element
// that reaches outside the viewport (or, inside a box that scrolls
// sideways, outside that box's content), every text drawn smaller than
// 9.5 pixels, and every two texts whose boxes overlap; and in its
// data-scrolling the boxes that scroll sideways.
(() => {
  const problems = [];
  const width = document.documentElement.clientWidth;
  const page = document.documentElement.scrollWidth;
  if (page > width + 1) problems.push(`the page is ${page} px wide in a ${width} px viewport`);
  const scrollBox = (element) => {
    for (let up = element.parentElement; up; up = up.parentElement) {
      const overflow = getComputedStyle(up).overflowX;
      if (overflow === 'auto' || overflow === 'scroll') return up;
    }
    return null;
  };
  const name = (element) => element.tagName.toLowerCase() + (element.className && typeof element.className === 'string' ? '.' + element.className : '');
  // The room a box may take: the viewport, or its scroll box's content.
  const room = (element) => {
    const box = scrollBox(element);
    if (!box) return {left: 0, right: width, clip: null};
    const r = box.getBoundingClientRect();
    return {left: r.left - box.scrollLeft, right: r.left - box.scrollLeft + box.scrollWidth, clip: r};
  };
  const within = (r, where, what) => {
    if (r.width === 0 && r.height === 0) return;
    if (r.left < where.left - 1 || r.right > where.right + 1) {
      problems.push(`${what} at x ${r.left.toFixed(1)}-${r.right.toFixed(1)}, outside ${where.left.toFixed(1)}-${where.right.toFixed(1)}`);
    }
  };
  for (const element of document.body.querySelectorAll('*')) {
    if (element.id === 'layout-problems' || element.closest('script')) continue;
    within(element.getBoundingClientRect(), room(element), name(element));
  }
  const texts = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    const node = walker.currentNode;
    const element = node.parentElement;
    const text = node.textContent.trim();
    if (!text || element.closest('script, #layout-problems')) continue;
    let size = parseFloat(getComputedStyle(element).fontSize);
    const svg = element.closest('svg');
    if (svg && svg.viewBox.baseVal && svg.viewBox.baseVal.width) {
      size *= svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
    }
    if (size < 9.5) problems.push(`"${text}" is drawn ${size.toFixed(1)} px high`);
    const range = document.createRange();
    range.selectNodeContents(node);
    const where = room(element);
    const rects = svg ? [element.getBoundingClientRect()] : [...range.getClientRects()];
    for (const r of rects) {
      if (r.width === 0 || r.height === 0) continue;
      within(r, where, `"${text}"`);
      // Only the part shown inside its scroll box can meet another text.
      const left = where.clip ? Math.max(r.left, where.clip.left) : r.left;
      const right = where.clip ? Math.min(r.right, where.clip.right) : r.right;
      if (right - left > 0.5) texts.push({text, left, right, top: r.top, bottom: r.bottom});
    }
  }
  for (let i = 0; i < texts.length; ++i) {
    for (let j = i + 1; j < texts.length; ++j) {
      const a = texts[i], b = texts[j];
      const across = Math.min(a.right, b.right) - Math.max(a.left, b.left);
      const down = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
      if (across > 1 && down > 1) problems.push(`"${a.text}" overlaps "${b.text}"`);
    }
  }
  const out = document.createElement('pre');
  out.id = 'layout-problems';
  out.textContent = problems.join('\n');
  // The boxes whose content is wider than they are, for a test that wants
  // a table whole at some width.
  out.dataset.scrolling = [...document.querySelectorAll('*')]
    .filter((box) => ['auto', 'scroll'].includes(getComputedStyle(box).overflowX) && box.scrollWidth > box.clientWidth + 1)
    .map((box) => `${name(box)} ${box.scrollWidth} px in ${box.clientWidth}`).join(', ');
  document.body.appendChild(out);
})();
