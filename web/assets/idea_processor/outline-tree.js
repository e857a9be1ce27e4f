// What the outline pane lists, without the page: the headings of a node's
// text and the board's groups and nodes in the order the tree shows them.

const HEADING = /^(#{3,6})\s+([\s\S]*)$/;

/** Level 3 to 6 headings of a text, in order: {level, text, line}. */
export function headingsOf(text) {
  const out = [];
  for (const line of String(text ?? '').split('\n')) {
    const m = HEADING.exec(line);
    if (m) out.push({ level: m[1].length, text: m[2], line });
  }
  return out;
}

const collator = new Intl.Collator('ja');
// Array sort is stable: equal titles keep their layer order.
const byTitle = (key) => (a, b) => collator.compare(a[key] ?? '', b[key] ?? '');

/**
 * The tree's sections from a board snapshot: each group in title order with
 * its nodes (a node listed by several groups goes to the last of them in
 * that order), then "Others" for nodes of no group, when there are any.
 */
export function outlineSections(snapshot) {
  const groups = [...snapshot.groups].sort(byTitle('title'));
  const nodes = [...snapshot.nodes].sort(byTitle('title'));
  const home = new Map();
  for (const g of groups) for (const id of g.childNodeIds) home.set(id, g.id);
  const sections = groups.map((g) => ({ key: g.id, label: g.title || 'Group', nodes: [] }));
  const byKey = new Map(sections.map((s) => [s.key, s]));
  const others = { key: 'others-group', label: 'Others', nodes: [] };
  for (const n of nodes) (byKey.get(home.get(n.id)) ?? others).nodes.push(n);
  if (others.nodes.length) sections.push(others);
  return sections;
}

/** Where a heading's line sits in a text: the first occurrence, with its line number from 1; or null. */
export function findHeadingLine(text, line) {
  const at = text.indexOf(line);
  if (at < 0) return null;
  return { start: at, end: at + line.length, lineNumber: text.slice(0, at).split('\n').length };
}
