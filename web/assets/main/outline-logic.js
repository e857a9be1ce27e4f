// Headings, fold state and the heading path, free of the DOM.

const whiteSpace = /\s/u;

// A run of "#" and one white-space character, then a text that is not blank.
// Read by hand: a regular expression over each heading line of a 20 MB novel
// (50,000 of them) cost several times this. White space is never a surrogate
// pair, so one code unit is the character after the run.
const headingOf = (line, pos) => {
  if (line.charCodeAt(0) !== 35) return null;
  let level = 1;
  while (line.charCodeAt(level) === 35) level++;
  if (level >= line.length || !whiteSpace.test(line[level])) return null;
  const text = line.slice(level + 1).trim();
  return text ? { level, text, pos, isCollapsed: false } : null;
};

/** Headings of a document given as an iterable of lines (no line breaks). */
export function extractHeadings(lines) {
  const out = [];
  let pos = 0;
  for (const line of lines) {
    const h = headingOf(line, pos);
    if (h) out.push(h);
    pos += line.length + 1;
  }
  return out;
}

/** Headings of a CodeMirror Text, read line by line without an iterable in between. */
export function extractDocHeadings(doc) {
  const out = [];
  let pos = 0;
  for (const iter = doc.iterLines(); !iter.next().done; ) {
    const line = iter.value;
    if (line.charCodeAt(0) === 35) {
      const h = headingOf(line, pos);
      if (h) out.push(h);
    }
    pos += line.length + 1;
  }
  return out;
}

/** Index of the first heading whose pos is at least `pos` (the list is sorted by pos). */
function firstAtOrAfter(headings, pos) {
  let lo = 0;
  let hi = headings.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (headings[mid].pos < pos) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/**
 * Brings `headings` (of the document before `changes`) up to date with
 * `newDoc`, reading only the lines the changes touched, so an edit costs the
 * same in a short story and in a 20 MB novel. Works in place: untouched
 * headings keep their objects and fold state; those after the edit move with
 * it. `changes` is a CodeMirror ChangeSet, `newDoc` a CodeMirror Text.
 * Returns whether headings came or went or changed level (else at most their
 * positions and titles changed).
 */
export function updateHeadings(headings, changes, newDoc) {
  if (changes.empty) return false;
  let fromB = Infinity;
  let toB = -1;
  changes.iterChangedRanges((_fa, _ta, fb, tb) => {
    fromB = Math.min(fromB, fb);
    toB = Math.max(toB, tb);
  });
  const delta = changes.newLength - changes.length;
  // Text before the first change is the same in both documents, and text
  // after the last one is only shifted by delta.
  const first = newDoc.lineAt(fromB);
  const last = newDoc.lineAt(toB);
  const start = first.from;
  const endOld = last.to - delta;
  const i0 = firstAtOrAfter(headings, start);
  const i1 = firstAtOrAfter(headings, endOld + 1);
  const fresh = [];
  for (let n = first.number; n <= last.number; n++) {
    const line = newDoc.line(n);
    const h = headingOf(line.text, line.from);
    if (h) fresh.push(h);
  }
  if (delta) for (let j = i1; j < headings.length; j++) headings[j].pos += delta;
  // Typing in a heading's title leaves the outline's rows as they were: the
  // headings keep their objects (and fold state) and take the new titles.
  if (i1 - i0 === fresh.length && fresh.every((h, k) => headings[i0 + k].level === h.level)) {
    fresh.forEach((h, k) => Object.assign(headings[i0 + k], { text: h.text, pos: h.pos }));
    return false;
  }
  // A folded heading that was only retyped stays folded.
  for (const old of headings.slice(i0, i1)) {
    if (!old.isCollapsed) continue;
    const h = fresh.find((n) => n.text === old.text && !n.isCollapsed);
    if (h) h.isCollapsed = true;
  }
  // Not splice(i0, n, ...fresh): a pasted novel can bring more headings than
  // a call may take arguments.
  const tail = headings.splice(i1);
  headings.length = i0;
  for (const h of fresh) headings.push(h);
  for (const h of tail) headings.push(h);
  return true;
}

/**
 * The rows of a list of fixed-height rows worth drawing for a scroll
 * position: those in view and `overscan` more on each side. `end` is exclusive.
 */
export function rowWindow(scrollTop, viewHeight, rowHeight, count, overscan = 10) {
  if (count <= 0 || rowHeight <= 0) return { start: 0, end: 0 };
  const first = Math.floor(Math.max(0, scrollTop) / rowHeight);
  const shown = Math.ceil(Math.max(0, viewHeight) / rowHeight) + 1;
  const start = Math.min(count, Math.max(0, first - overscan));
  const end = Math.min(count, first + shown + overscan);
  return { start, end };
}

/** Collapsed headings of the old list pass their state to the first new one with the same pos and text. */
export function carryFoldState(previous, next) {
  // Positions are unique in a list (one heading a line), so a map finds the
  // match: after "collapse all" in a long book every heading is looked up.
  let byPos = null;
  for (const old of previous) {
    if (!old.isCollapsed) continue;
    byPos ??= new Map(next.map((n) => [n.pos, n]));
    const h = byPos.get(old.pos);
    if (h && h.text === old.text) h.isCollapsed = true;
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

/**
 * "A > B > C": the headings above the caret's line. `lineOf(pos)` gives a
 * 1-based line and grows with pos; headings are sorted by pos.
 */
export function headingPath(headings, caretLine, lineOf) {
  let lo = 0;
  let hi = headings.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (lineOf(headings[mid].pos) <= caretLine) lo = mid + 1;
    else hi = mid;
  }
  // Walking back from the last heading above the caret, each heading of a
  // lower level than all taken so far is one step up the path.
  const path = [];
  let level = Infinity;
  for (let i = lo - 1; i >= 0 && level > 1; i--) {
    const h = headings[i];
    if (h.level < level) {
      path.push(h.text);
      level = h.level;
    }
  }
  return path.reverse().join(' > ');
}

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const twoDigits = (n) => String(n).padStart(2, '0');

/**
 * "Dec 14 09:05", in local time. Formatted by hand: the locale formatters
 * bring the engine's locale and calendar data into every window's memory
 * for the one field the clock shows.
 */
export function formatClock(date) {
  return `${MONTHS[date.getMonth()]} ${date.getDate()} ${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}
