// BoardSnapshot: the board's content as plain records, read from the layer's
// items, and checked when read back from text.
// No DOM: node tests feed it a small stand-in layer.

// Read straight from each item's attribute record and child list: in the web
// view a canvas-kit getter call costs about half a microsecond, and a board of
// 5,000 items would spend tens of milliseconds in them per recorded change.
// A plain loop rather than `find` with a closure per call: this runs for
// every item of every record.
export function childNamed(item, name) {
  const kids = item?.children;
  if (!kids) return undefined;
  for (let i = 0; i < kids.length; i++) if (kids[i].attrs.name === name) return kids[i];
  return undefined;
}
// The builders keep on each node and link the parts a record reads (a node's
// background and title, a link's label text): finding them among the
// children took half of a record on a board of 5,000 items. An item without
// them (the node tests' stand-ins) is searched as before.
export const PARTS = Symbol('board item parts');

const val = (v, fallback) => (v === undefined || v === null ? fallback : v);
const textOf = (shape) => (shape ? String(val(shape.attrs.text, '')) : '');

/** The snapshot of every node, link and group on the layer, each list in layer order. */
export function readSnapshot(layer) {
  const nodes = [];
  const links = [];
  const groups = [];
  for (const item of layer.children) {
    const a = item.attrs;
    if (a.name === 'node-group') {
      const parts = item[PARTS];
      const title = parts ? parts.title : childNamed(item, 'text');
      if (!(parts ? parts.background : childNamed(item, 'background')) || !title) continue;
      nodes.push({
        id: a.id,
        x: val(a.x, 0),
        y: val(a.y, 0),
        title: textOf(title),
        contentText: val(a.contentText, ''),
        isTemplateItem: val(a.isTemplateItem, false),
        placeholder: val(a.placeholder, ''),
        parentId: val(a.parentId, null),
      });
    } else if (a.name === 'link-group') {
      const ends = a.nodes;
      if (!Array.isArray(ends) || ends.length !== 2 || !ends[0] || !ends[1] || !a.linkType) continue;
      const parts = item[PARTS];
      const label = parts ? parts.label : childNamed(childNamed(item, 'link-label-group'), 'link-label');
      links.push({ id: a.id, from: ends[0].attrs.id, to: ends[1].attrs.id, type: a.linkType, label: textOf(label) });
    } else if (a.name === 'container-group') {
      const rect = childNamed(item, 'group-bg');
      const title = childNamed(item, 'group-title');
      if (!rect || !title) continue;
      groups.push({
        id: a.id,
        x: val(a.x, 0),
        y: val(a.y, 0),
        width: val(rect.attrs.width, 0),
        height: val(rect.attrs.height, 0),
        title: textOf(title),
        childNodeIds: [...val(a.childNodeIds, [])],
        isTemplateRoot: val(a.isTemplateRoot, false),
        archetype: val(a.archetype, ''),
      });
    }
  }
  return { nodes, links, groups };
}

export const serialiseSnapshot = (snapshot) => JSON.stringify(snapshot);

const LINK_TYPES = new Set(['arrow', 'line', 'double_arrow']);
const num = (v, what) => {
  if (typeof v !== 'number' || !Number.isFinite(v)) throw new Error(`${what} is not a number`);
  return v;
};
const str = (v, fallback = '') => (typeof v === 'string' ? v : fallback);
const id = (v, what) => {
  if (typeof v !== 'string' || v === '') throw new Error(`${what} has no id`);
  return v;
};

/** Reads an entry back; throws on a record the board could not rebuild. */
export function parseSnapshot(text) {
  const s = JSON.parse(text);
  if (!s || typeof s !== 'object' || !Array.isArray(s.nodes) || !Array.isArray(s.links) || !Array.isArray(s.groups))
    throw new Error('not a board snapshot');
  return {
    nodes: s.nodes.map((n, i) => ({
      id: id(n.id, `node ${i}`),
      x: num(n.x, `node ${i} x`),
      y: num(n.y, `node ${i} y`),
      title: str(n.title),
      contentText: str(n.contentText),
      isTemplateItem: n.isTemplateItem === true,
      placeholder: str(n.placeholder),
      parentId: typeof n.parentId === 'string' ? n.parentId : null,
    })),
    links: s.links.map((l, i) => ({
      id: id(l.id, `link ${i}`),
      from: id(l.from, `link ${i} from`),
      to: id(l.to, `link ${i} to`),
      type: LINK_TYPES.has(l.type) ? l.type : str(l.type, 'arrow'),
      label: str(l.label),
    })),
    groups: s.groups.map((g, i) => ({
      id: id(g.id, `group ${i}`),
      x: num(g.x, `group ${i} x`),
      y: num(g.y, `group ${i} y`),
      width: num(g.width, `group ${i} width`),
      height: num(g.height, `group ${i} height`),
      title: str(g.title),
      childNodeIds: Array.isArray(g.childNodeIds) ? g.childNodeIds.filter((c) => typeof c === 'string') : [],
      isTemplateRoot: g.isTemplateRoot === true,
      archetype: str(g.archetype),
    })),
  };
}

/** True when the snapshot holds nothing at all. */
export const isEmptySnapshot = (s) => s.nodes.length === 0 && s.links.length === 0 && s.groups.length === 0;
