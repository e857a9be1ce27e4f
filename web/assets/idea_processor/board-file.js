// The ".cvnd" board file: a ZIP of "files/", one Markdown entry per node and
// "canvas.json". Writing goes from a board snapshot to archive bytes, reading
// from bytes to a snapshot; nothing here touches the page or the canvas, so
// a file is checked whole before the board it would replace is cleared.
import JSZip from 'jszip';

const FORBIDDEN = /[\\/:*?"<>|]/g;
const CUT = 15;

/** The first title line, cut to 15 UTF-16 units without splitting a surrogate pair. */
function titleStem(title) {
  const line = String(title ?? '').split('\n')[0];
  let end = Math.min(CUT, line.length);
  const last = line.charCodeAt(end - 1);
  // A high surrogate at the cut would leave half a character: cut before it.
  if (end === CUT && end < line.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
  const stem = line.slice(0, end).replace(FORBIDDEN, '_');
  return stem === '' ? 'Untitled' : stem;
}

/** A node's entry name, before collisions are resolved: stem, "_", the id's last six, ".md". */
export const entryName = (title, id) => `${titleStem(title)}_${String(id).slice(-6)}.md`;

/** Entry names for the nodes in order; a name already taken gets " (2)", " (3)" ... before ".md". */
export function entryNames(nodes) {
  const used = new Set();
  return nodes.map((n) => {
    const base = entryName(n.title, n.id);
    let name = base;
    for (let k = 2; used.has(name); k++) name = `${base.slice(0, -3)} (${k}).md`;
    used.add(name);
    return name;
  });
}

/** The sizes of the nodes' backgrounds, by id, read from the layer's attribute records. */
export function readNodeSizes(layer) {
  const sizes = new Map();
  for (const item of layer.children) {
    if (item.attrs.name !== 'node-group') continue;
    const bg = item.children.find((c) => c.attrs.name === 'background');
    sizes.set(item.attrs.id, { width: bg?.attrs.width ?? 0, height: bg?.attrs.height ?? 0 });
  }
  return sizes;
}

/**
 * The file's content from a board snapshot: the "canvas.json" record and the
 * entries ({name, text}) in layer order. `now` is the one clock reading of
 * the save; `metadata` the board's record from its last load or save, if any.
 */
export function boardToFile(snapshot, { sizes = new Map(), now = new Date(), metadata = null } = {}) {
  // A later group's list overrides an earlier one's.
  const groupOf = new Map();
  for (const g of snapshot.groups) for (const id of g.childNodeIds) groupOf.set(id, g);
  const names = entryNames(snapshot.nodes);
  const entries = [];
  const nodes = snapshot.nodes.map((n, i) => {
    const g = groupOf.get(n.id) ?? null;
    const size = sizes.get(n.id) ?? { width: 0, height: 0 };
    entries.push({ name: `files/${names[i]}`, text: n.contentText ?? '' });
    return {
      id: n.id,
      type: 'file',
      file: `files/${names[i]}`,
      x: g ? n.x - g.x : n.x,
      y: g ? n.y - g.y : n.y,
      width: size.width,
      height: size.height,
      title: n.title,
      parentId: g ? g.id : null,
      isTemplateItem: n.isTemplateItem === true,
      placeholder: n.placeholder ?? '',
    };
  });
  const edges = snapshot.links.map((l) => ({ id: l.id, fromNode: l.from, toNode: l.to, label: l.label ?? '', type: l.type }));
  const groups = snapshot.groups.map((g) => ({
    id: g.id,
    x: g.x,
    y: g.y,
    width: g.width,
    height: g.height,
    label: g.title,
    isTemplateRoot: g.isTemplateRoot === true,
    archetype: g.archetype ?? '',
    childNodeIds: [...g.childNodeIds],
    isCollapsed: false,
  }));
  const stamp = now.toISOString();
  const createdAt = typeof metadata?.createdAt === 'string' ? metadata.createdAt : stamp;
  return { canvas: { nodes, edges, groups, metadata: { createdAt, updatedAt: stamp } }, entries };
}

export const canvasText = (canvas) => JSON.stringify(canvas, null, 2);

// Entry texts are decoded by the engine's UTF-8 decoder, several times faster
// than the archive kit's decoding in script; bytes that are not valid UTF-8
// are left to the kit, so they read back as they always have.
const decoder = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

// Reading an entry through the kit runs a chain of stream workers with turns
// of the event loop between their steps, some tenths of a millisecond an
// entry in the web view: most of a 2,000-node load. A stored entry's bytes
// are already in the record the kit made while reading the directory, so
// they are decoded from there; any other entry (compressed by another writer,
// or a kit whose record differs) is read through the kit as before.
const STORED = '\x00\x00';
function storedBytes(file) {
  const d = file._data;
  if (!d || d.compression?.magic !== STORED || !(d.compressedContent instanceof Uint8Array)) return null;
  return d.compressedContent.length === d.uncompressedSize ? d.compressedContent : null;
}

async function entryText(file) {
  const bytes = storedBytes(file);
  if (bytes) {
    try {
      return decoder.decode(bytes);
    } catch {
      // not UTF-8: the kit's own decoding below
    }
  }
  return file.async('string');
}

/** The archive's bytes: "files/", the node entries, "canvas.json"; all stored, dated `now`. */
export async function writeBoardFile(snapshot, options = {}) {
  const now = options.now ?? new Date();
  const { canvas, entries } = boardToFile(snapshot, { ...options, now });
  const zip = new JSZip();
  zip.folder('files', { date: now });
  for (const e of entries) zip.file(e.name, e.text, { date: now, createFolders: false });
  zip.file('canvas.json', canvasText(canvas), { date: now, createFolders: false });
  const bytes = await zip.generateAsync({ type: 'uint8array', compression: 'STORE', platform: 'DOS' });
  return { bytes, metadata: canvas.metadata };
}

const fail = (what) => {
  throw new Error(`Invalid format: ${what}`);
};
const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const listOf = (canvas, key) => {
  const v = canvas[key];
  if (v === undefined || v === null) return [];
  if (!Array.isArray(v)) fail(`${key} is not a list`);
  v.forEach((r, i) => isRecord(r) || fail(`${key}[${i}] is not a record`));
  return v;
};
const number = (v, what) => (typeof v === 'number' && Number.isFinite(v) ? v : fail(`${what} is not a number`));
const identifier = (v, what) => (typeof v === 'string' && v !== '' ? v : fail(`${what} has no id`));
const text = (v, fallback = '') => (typeof v === 'string' ? v : fallback);
const LINK_TYPES = new Set(['line', 'double_arrow']);

/**
 * Reads archive bytes into {snapshot, metadata}. Throws, before anything of
 * the board is touched, on a file that is not a ZIP, has no "canvas.json",
 * or whose "canvas.json" is not JSON or not of the board's shape.
 */
export async function readBoardFile(bytes, { now = new Date() } = {}) {
  const zip = await JSZip.loadAsync(bytes, { checkCRC32: false });
  const entry = zip.file('canvas.json');
  if (!entry) fail('canvas.json not found');
  const canvas = JSON.parse(await entryText(entry));
  if (!isRecord(canvas)) fail('canvas.json is not an object');

  const groupRecords = listOf(canvas, 'groups');
  const nodeRecords = listOf(canvas, 'nodes');
  const edgeRecords = listOf(canvas, 'edges');

  const groups = groupRecords.map((g, i) => ({
    id: identifier(g.id, `group ${i}`),
    x: number(g.x, `group ${i} x`),
    y: number(g.y, `group ${i} y`),
    width: number(g.width, `group ${i} width`),
    height: number(g.height, `group ${i} height`),
    title: text(g.label, 'グループ名'),
    childNodeIds: [],
    isTemplateRoot: g.isTemplateRoot === true,
    archetype: text(g.archetype),
  }));
  const groupById = new Map(groups.map((g) => [g.id, g]));

  const nodes = [];
  const files = [];
  for (const [i, n] of nodeRecords.entries()) {
    const id = identifier(n.id, `node ${i}`);
    const parentId = typeof n.parentId === 'string' ? n.parentId : null;
    const g = parentId === null ? undefined : groupById.get(parentId);
    const file = typeof n.file === 'string' ? zip.file(n.file) : null;
    files.push(file);
    nodes.push({
      id,
      x: number(n.x, `node ${i} x`) + (g ? g.x : 0),
      y: number(n.y, `node ${i} y`) + (g ? g.y : 0),
      title: text(n.title) || 'New Node',
      contentText: text(n.contentText),
      isTemplateItem: n.isTemplateItem === true,
      placeholder: text(n.placeholder),
      parentId,
    });
    if (g) g.childNodeIds.push(id);
  }
  // All entries at once: one after another, each read waits on the kit's turns of the event loop.
  const stored = await Promise.all(files.map((f) => (f ? entryText(f) : '')));
  stored.forEach((t, i) => {
    if (t !== '') nodes[i].contentText = t;
  });
  const nodeIds = new Set(nodes.map((n) => n.id));

  const links = [];
  for (const [i, e] of edgeRecords.entries()) {
    if (!nodeIds.has(e.fromNode) || !nodeIds.has(e.toNode)) continue;
    links.push({
      id: identifier(e.id, `edge ${i}`),
      from: e.fromNode,
      to: e.toNode,
      type: LINK_TYPES.has(e.type) ? e.type : 'arrow',
      label: text(e.label),
    });
  }

  const m = isRecord(canvas.metadata) ? canvas.metadata : null;
  const metadata = m && typeof m.createdAt === 'string' ? { ...m } : { createdAt: now.toISOString() };
  return { snapshot: { nodes, links, groups }, metadata };
}
