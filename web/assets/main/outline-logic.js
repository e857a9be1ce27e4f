// Headings, fold state and the heading path, free of the DOM.

const headingLine = /^(#+)\s(.*)$/su;

/** Headings of a document given as an iterable of lines (no line breaks). */
export function extractHeadings(lines) {
  const out = [];
  let pos = 0;
  for (const line of lines) {
    if (line.charCodeAt(0) === 35) {
      const m = headingLine.exec(line);
      if (m) {
        const text = m[2].trim();
        if (text) out.push({ level: m[1].length, text, pos, isCollapsed: false });
      }
    }
    pos += line.length + 1;
  }
  return out;
}

/** Collapsed headings of the old list pass their state to the first new one with the same pos and text. */
export function carryFoldState(previous, next) {
  for (const old of previous) {
    if (!old.isCollapsed) continue;
    const h = next.find((n) => n.pos === old.pos && n.text === old.text);
    if (h) h.isCollapsed = true;
  }
  return next;
}

/** The headings that get an outline entry, each with whether it can fold. */
export function visibleHeadings(headings) {
  const stack = [];
  const out = [];
  headings.forEach((h, i) => {
    while (stack.length && stack[stack.length - 1] >= h.level) stack.pop();
    if (stack.length) return;
    if (h.isCollapsed) stack.push(h.level);
    const next = headings[i + 1];
    out.push({ heading: h, foldable: !!next && next.level > h.level });
  });
  return out;
}

/** "A > B > C": the headings above the caret's line. `lineOf(pos)` gives a 1-based line. */
export function headingPath(headings, caretLine, lineOf) {
  const slots = [];
  for (const h of headings) {
    if (lineOf(h.pos) > caretLine) break;
    slots[h.level] = h.text;
    slots.length = h.level + 1;
  }
  return slots.filter((t) => t !== undefined && t !== null).join(' > ');
}

/** "Dec 14 09:05". */
export function formatClock(date) {
  const day = date.toLocaleDateString('en-US', { month: 'short', day: 'numeric' });
  const time = date.toLocaleTimeString('ja-JP', { hour: '2-digit', minute: '2-digit', hour12: false });
  return `${day} ${time}`;
}
