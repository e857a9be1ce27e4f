// The board's items on the canvas: building nodes, groups and links, fitting
// a node to its title, routing links, and snapshots taken from and restored
// to the layer.
import Konva from 'konva';
import { board, setSelectedItem, setSelectedNodes } from './state.js';
import { boardPalette, boardFont } from './palette.js';
import { linkEnds } from './geometry.js';
import { PARTS, childNamed, readSnapshot } from './snapshot.js';
import { readBoardGlow, restyleBoard, restyleWith, styleLinkLabel } from './restyle.js';
import { createSelectionTools, highlightGroupMembers } from './selection.js';
import { editNodeTitle } from './editors.js';
import { renderOutlinePane } from './outline.js';
import { inSlicesAfterFrame } from './slices.js';
import { BoardLabel, BoardText, boardText } from './board-text.js';
import { made } from './records.js';
import { builtCulled, hitAfterNextFrame, withoutAutoDraw } from './board-layer.js';
import { appendBuilt, detachAll } from './layer-items.js';

export const newUuid = () => crypto.randomUUID();
const NODE_WIDTH = 200;
// A title's offset: its glyphs sit further right on macOS.
const TITLE_X = / Mac OS X/.test(navigator.userAgent) ? -5 : 0;

export const redraw = () => board.layer?.batchDraw();

// Every item is a direct child of the layer, so a shallow walk finds them all.
const itemsNamed = (name) => board.layer.getChildren((c) => c.name() === name);
export const allNodes = () => itemsNamed('node-group');
export const allLinks = () => itemsNamed('link-group');
export const allGroups = () => itemsNamed('container-group');
export const findNode = (id) => board.layer.getChildren().find((c) => c.name() === 'node-group' && c.id() === id) ?? null;
/** The nodes of a group's list that still exist, in list order. */
export const groupMembers = (group) =>
  (group.getAttr('childNodeIds') ?? []).map((id) => findNode(id)).filter(Boolean);

// The palette and font an item is built with. A load builds thousands of
// items and reads them once: the font is a computed-style read.
const currentLook = () => ({ p: boardPalette(), font: boardFont() });

/**
 * A node from its record: the group, its background and its title. Unless
 * `add` is off it goes on the layer; unless `fit` is off it is sized to its
 * title (a caller that fits it later builds it at its natural width, so the
 * title is measured once instead of wrapped and measured again).
 */
export function buildNode(rec, { add = true, fit = true, look = currentLook() } = {}) {
  const { p, font } = look;
  const width = rec.width ?? NODE_WIDTH;
  const node = made(new Konva.Group(), {
    x: rec.x,
    y: rec.y,
    id: rec.id,
    name: 'node-group',
    parentId: rec.parentId,
    contentText: rec.contentText ?? '',
    placeholder: rec.placeholder ?? '',
    isTemplateItem: rec.isTemplateItem ?? false,
  });
  node.draggable(true);
  const title = boardText({
    name: 'text',
    ...(TITLE_X && { x: TITLE_X }),
    text: rec.title ? rec.title : 'New Node',
    width: fit ? width : 'auto',
    fontSize: 16,
    fontFamily: font,
    fill: p.text,
    padding: 12,
    lineHeight: 1.2,
    wrap: 'char',
    perfectDrawEnabled: false,
  });
  const bg = made(new Konva.Rect(), {
    name: 'background',
    width: fit ? width : title.width(),
    height: title.height(),
    fill: p.nodeBg,
    cornerRadius: 10,
    perfectDrawEnabled: false,
  });
  node.add(bg, title);
  node[PARTS] = { background: bg, title };
  if (add) board.layer.add(node);
  // A new node has no links yet: nothing to route.
  if (fit) fitNodeToTitle(node, { route: false });
  return node;
}

/** Sizes the node to its title (at most 200 wide, then wrapping) and re-routes its links. */
export function fitNodeToTitle(node, { route = true } = {}) {
  const title = childNamed(node, 'text');
  const bg = childNamed(node, 'background');
  if (!title || !bg) return;
  title.width('auto');
  let box = title.getClientRect({ skipTransform: true });
  if (box.width > NODE_WIDTH) {
    title.width(NODE_WIDTH);
    box = title.getClientRect({ skipTransform: true });
  }
  bg.size({ width: box.width, height: box.height });
  if (route) updateNodeLinks(node);
}

/** A new node at (x, y); with edit on, its title editor opens shortly after. */
export function createNode(x, y, title = 'New Node', content = '', edit = true) {
  const node = buildNode({ id: `node_${newUuid()}`, x, y, width: NODE_WIDTH, title, contentText: content });
  restyleBoard();
  fitNodeToTitle(node);
  renderOutlinePane();
  if (edit) setTimeout(() => editNodeTitle(node.findOne('.text'), node, true), 50);
  return node;
}

export function createGroup(x, y, title = 'グループ名') {
  const p = boardPalette();
  const font = boardFont();
  const group = new Konva.Group({ x, y, id: `group_${newUuid()}`, draggable: true, name: 'container-group' });
  group.setAttrs({ childNodeIds: [], isTemplateRoot: false, archetype: '' });
  const rect = new Konva.Rect({
    name: 'group-bg',
    width: 300,
    height: 200,
    fill: 'rgba(0,0,0,0)',
    stroke: p.text,
    strokeWidth: 1,
    dash: [5, 5],
    cornerRadius: 10,
  });
  const label = new BoardText({ name: 'group-title', x: 0, y: -25, text: title, fontSize: 14, fontFamily: font, fill: p.text });
  const handle = new Konva.Circle({
    name: 'resize-handle',
    x: 300,
    y: 200,
    radius: 10,
    fill: p.selection,
    stroke: p.selection,
    strokeWidth: 1,
    draggable: true,
    visible: false,
  });
  // A press on the handle is the handle's alone: the group stays still and the board never sees it.
  handle.on('mousedown touchstart', (e) => {
    e.cancelBubble = true;
  });
  group.add(rect, label, handle);
  board.layer.add(group);
  group.moveToBottom();
  return group;
}

const lineShapes = (link) => link.getChildren((c) => c.name().startsWith('link-shape'));

/** A link from one node to another: routed, stacked, with its pointer-over look. */
export function createLink(from, to, type = 'arrow') {
  const link = buildLink(from, to, type, `link_${newUuid()}`);
  board.layer.add(link);
  stackAfterLink(link);
  updateLinkGeometry(link);
  return link;
}

/** A link's group, shapes, label and pointer-over look, not yet on the layer nor routed. */
function buildLink(from, to, type, id, { p } = currentLook()) {
  const link = made(new Konva.Group(), { id, name: 'link-group', fromNodeId: from.id(), toNodeId: to.id(), linkType: type, nodes: [from, to] });
  // No shadow is ever given to a link: telling the kit to keep one off its
  // strokes would have it save, clear and restore the shadow colour (a colour
  // parsed each time) around every stroke of every frame.
  const common = { stroke: p.link, fill: p.link, strokeWidth: 2, hitStrokeWidth: 15, pointerLength: 10, pointerWidth: 10, perfectDrawEnabled: false };
  const shape = (Shape, name) => made(new Shape(), { ...common, name, points: [0, 0, 0, 0] });
  if (type === 'line') link.add(shape(Konva.Line, 'link-shape'));
  else if (type === 'arrow') link.add(shape(Konva.Arrow, 'link-shape'));
  else if (type === 'double_arrow') link.add(shape(Konva.Arrow, 'link-shape-1'), shape(Konva.Arrow, 'link-shape-2'));
  link[PARTS] = { label: null, styled: false };
  link.on('mouseenter', onLinkEnter);
  link.on('mouseleave', onLinkLeave);
  return link;
}

// Shared by every link (the kit calls a listener with its item as `this`).
function onLinkEnter(e) {
  if (!e.target.name().startsWith('link-shape')) return;
  for (const s of lineShapes(this)) s.strokeWidth(4);
  document.body.style.cursor = 'pointer';
  redraw();
}

function onLinkLeave() {
  for (const s of lineShapes(this)) s.strokeWidth(2);
  document.body.style.cursor = 'default';
  redraw();
}

/**
 * A link's label text, its label made on first need: most links never get
 * one, and a label with its tag and text was half of building a link, so a
 * board of thousands of links spent most of its load on hidden labels. The
 * label looks as it would have had it been there from the start: as built,
 * or as the last restyle left every label. A label made here starts with
 * `text` (measured and fitted once, not again for a second text), in the
 * `look` given, if any.
 */
export function linkLabel(link, { text: initial = '', look = null } = {}) {
  const parts = link[PARTS] ?? (link[PARTS] = { label: null, styled: false });
  if (parts.label) return parts.label;
  const existing = childNamed(childNamed(link, 'link-label-group'), 'link-label');
  if (existing) return (parts.label = existing);
  const { p, font } = look ?? currentLook();
  const label = new BoardLabel({ name: 'link-label-group', visible: false });
  label.add(new Konva.Tag({ name: 'link-label-bg', fill: p.labelBackground, stroke: p.text, strokeWidth: 1, cornerRadius: 3 }));
  const text = boardText({ name: 'link-label', text: initial, fontSize: 14, fontFamily: font, fill: p.link, padding: 5 });
  label.add(text);
  link.add(label);
  parts.label = text;
  if (parts.styled) styleLinkLabel(text);
  return text;
}

/** Sets a link's label text and routes the link, which shows or hides the label. */
export function setLinkLabel(link, value) {
  if (!value && !link[PARTS]?.label && !childNamed(link, 'link-label-group')) return;
  linkLabel(link).text(value);
  updateLinkGeometry(link);
}

// Groups at the bottom, then links, the new one on top, then the nodes, then
// the tools. The layer keeps that order from the start, so the new link only
// has to go below the lowest node or tool: one move instead of one per item.
function stackAfterLink(link) {
  const kids = board.layer.getChildren();
  // Attribute records, not getters: a whole board's links are stacked one by one on a load or an undo.
  const at = kids.findIndex((c) => c !== link && c.attrs.name !== 'container-group' && c.attrs.name !== 'link-group');
  if (at >= 0 && at < link.zIndex()) link.zIndex(at);
}

const nodeBox = (n) => {
  const bg = childNamed(n, 'background');
  return { x: n.x(), y: n.y(), width: bg ? bg.width() : 150, height: bg ? bg.height() : 100 };
};

/** Routes one link between the boxes of its two nodes; shows or hides its label. */
export function updateLinkGeometry(link) {
  let ends = link.getAttr('nodes');
  if (!Array.isArray(ends) || !ends[0] || !ends[1]) {
    ends = [findNode(link.getAttr('fromNodeId')), findNode(link.getAttr('toNodeId'))];
    link.setAttr('nodes', ends);
  }
  const [from, to] = ends;
  if (!from || !to || from.getLayer() !== board.layer || to.getLayer() !== board.layer) return;
  const r = linkEnds(nodeBox(from), nodeBox(to));
  if (!r) return;
  const { start, end } = r;
  const one = childNamed(link, 'link-shape-1');
  if (one) {
    one.points([start.x, start.y, end.x, end.y]);
    childNamed(link, 'link-shape-2')?.points([end.x, end.y, start.x, start.y]);
  } else childNamed(link, 'link-shape')?.points([start.x, start.y, end.x, end.y]);
  const label = childNamed(link, 'link-label-group');
  const text = childNamed(label, 'link-label');
  if (!label || !text) return;
  if (text.text().trim() === '') label.hide();
  else {
    label.show();
    label.position({ x: (start.x + end.x) / 2 - label.width() / 2, y: (start.y + end.y) / 2 - label.height() / 2 });
  }
}

export const linksOf = (node) => allLinks().filter((l) => (l.getAttr('nodes') ?? []).includes(node));

export function updateNodeLinks(node) {
  if (!board.layer) return;
  for (const l of linksOf(node)) updateLinkGeometry(l);
  redraw();
}

/** Routes every link touching any of these nodes, each once. */
export function updateLinksOfNodes(nodes) {
  const set = new Set(nodes);
  for (const l of allLinks()) {
    const [a, b] = l.getAttr('nodes') ?? [];
    if (set.has(a) || set.has(b)) updateLinkGeometry(l);
  }
  redraw();
}

export const takeSnapshot = () => readSnapshot(board.layer);

// Items taken off the board are destroyed later, in slices: destroying
// thousands of them (each fires its event and clears its caches down its
// tree) was 70 to 90 ms of a load or an undo, taking them off 10 to 25.
// They must still be destroyed: the kit keeps every shape in a registry of
// its own until then. `items` is the caller's own list, emptied as it goes.
function discardLater(items) {
  if (!items.length) return;
  inSlicesAfterFrame(() => {
    try {
      items.pop().destroy();
    } catch (err) {
      console.error('Destroying a replaced item failed:', err);
    }
    return items.length === 0;
  });
}

function rebuild(s, glow) {
  // The selection tools are destroyed when the new ones are made.
  discardLater(board.layer.getChildren((c) => c !== board.transformer && c !== board.selectionRect));
  detachAll(board.layer);
  // While the layer is empty: turning its hit canvas off walks its items.
  hitAfterNextFrame(board.layer);
  setSelectedNodes([]);
  setSelectedItem(null);
  // Each new group goes to the bottom, so the last one built ends up lowest:
  // building from the end keeps the snapshot's order.
  for (const g of [...s.groups].reverse()) {
    const group = createGroup(g.x, g.y, g.title);
    group.id(g.id);
    group.setAttrs({ isTemplateRoot: g.isTemplateRoot, archetype: g.archetype, childNodeIds: [...g.childNodeIds] });
    childNamed(group, 'group-bg').size({ width: g.width, height: g.height });
    childNamed(group, 'resize-handle').position({ x: g.width, y: g.height });
  }
  // Everything else is built off the layer and put on it in its final order
  // (groups, links, the selection tools, nodes), each list appended once:
  // stacking each link as it came moved the whole layer's indices every time.
  // Nothing is routed or fitted until the one restyle below has been applied.
  const look = currentLook();
  const nodes = s.nodes.map((n) =>
    buildNode(
      { id: n.id, x: n.x, y: n.y, title: n.title, contentText: n.contentText, isTemplateItem: n.isTemplateItem, placeholder: n.placeholder, parentId: n.parentId },
      { add: false, fit: false, look },
    ),
  );
  const byId = new Map(nodes.map((n) => [n.id(), n]));
  const links = [];
  for (const l of s.links) {
    const from = byId.get(l.from);
    const to = byId.get(l.to);
    if (!from || !to) continue;
    const link = buildLink(from, to, l.type, l.id, look);
    if (l.label) linkLabel(link, { text: l.label, look });
    links.push(link);
  }
  builtCulled(nodes);
  builtCulled(links);
  appendBuilt(board.layer, links);
  createSelectionTools();
  appendBuilt(board.layer, nodes);
  restyleWith(glow);
  for (const n of nodes) fitNodeToTitle(n, { route: false });
  for (const l of links) updateLinkGeometry(l);
  for (const g of allGroups()) highlightGroupMembers(g, false);
}

/**
 * Replaces the board's content with a snapshot's. Records nothing. A caller
 * that reads a file first can have the glow keys read meanwhile (`glow`, the
 * promise of `readBoardGlow`).
 */
export async function restoreSnapshot(s, { glow: glowRead = readBoardGlow() } = {}) {
  // Read first: a wait halfway would let a frame show the board half built
  // (nodes not yet fitted, links not yet routed).
  const glow = await glowRead;
  // Nothing is drawn until the board is whole.
  withoutAutoDraw(() => rebuild(s, glow));
  redraw();
  renderOutlinePane();
}
