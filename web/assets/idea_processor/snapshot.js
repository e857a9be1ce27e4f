// BoardSnapshot: the board's content as plain records, read from the layer
// through the few canvas calls below, and checked when read back from text.
// No DOM: node tests feed it a small stand-in layer.

const textOf = (shape) => (shape ? String(shape.text() ?? '') : '');
const attr = (item, name, fallback) => {
  const v = item.getAttr(name);
  return v === undefined || v === null ? fallback : v;
};

const named = (layer, name) => layer.getChildren((c) => c.name() === name);

/** The snapshot of every node, link and group on the layer, in layer order. */
export function readSnapshot(layer) {
  const nodes = [];
  for (const n of named(layer, 'node-group')) {
    const bg = n.findOne('.background');
    const title = n.findOne('.text');
    if (!bg || !title) continue;
    nodes.push({
      id: n.id(),
      x: n.x(),
      y: n.y(),
      title: textOf(title),
      contentText: attr(n, 'contentText', ''),
      isTemplateItem: attr(n, 'isTemplateItem', false),
      placeholder: attr(n, 'placeholder', ''),
      parentId: attr(n, 'parentId', null),
    });
  }
  const links = [];
  for (const l of named(layer, 'link-group')) {
    const ends = l.getAttr('nodes');
    const type = l.getAttr('linkType');
    if (!Array.isArray(ends) || ends.length !== 2 || !ends[0] || !ends[1] || !type) continue;
    links.push({ id: l.id(), from: ends[0].id(), to: ends[1].id(), type, label: textOf(l.findOne('.link-label')) });
  }
  const groups = [];
  for (const g of named(layer, 'container-group')) {
    const rect = g.findOne('.group-bg');
    const title = g.findOne('.group-title');
    if (!rect || !title) continue;
    groups.push({
      id: g.id(),
      x: g.x(),
      y: g.y(),
      width: rect.width(),
      height: rect.height(),
      title: textOf(title),
      childNodeIds: [...attr(g, 'childNodeIds', [])],
      isTemplateRoot: attr(g, 'isTemplateRoot', false),
      archetype: attr(g, 'archetype', ''),
    });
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
