// The board as Markdown: one heading per group, one section per node with its
// text and its links. Works on a board snapshot (lists in layer order), so it
// needs no canvas; the Markdown file and Send to Editor share it.

const RELATION = { double_arrow: () => 'interaction', arrow: (isStart) => (isStart ? 'to' : 'from') };

const relationWord = (link, nodeId) => (RELATION[link.type] ?? (() => 'relation'))(link.from === nodeId);

/** Each node's links in layer order, by node id. */
const linksByNode = (links) => {
  const by = new Map();
  const add = (id, l) => (by.get(id) ?? by.set(id, []).get(id)).push(l);
  for (const l of links) {
    add(l.from, l);
    if (l.to !== l.from) add(l.to, l);
  }
  return by;
};

/**
 * One node's section. `links`: the board's links, or already grouped by node
 * id; `titles` maps node ids to titles for the links' other ends.
 */
export function nodeToMarkdown(node, links, titles) {
  let out = `## ${node.title || 'Untitled'}\n`;
  if (/\S/.test(node.contentText ?? '')) out += `${node.contentText}\n`;
  const mine = (links instanceof Map ? links : linksByNode(links)).get(node.id) ?? [];
  if (mine.length > 0) {
    out += '\n';
    for (const l of mine) {
      const other = titles.get(l.from === node.id ? l.to : l.from) || '...';
      const label = (l.label ?? '').trim();
      out += `【${relationWord(l, node.id)} ${other}】${label ? `:${label}` : ''}\n`;
    }
  }
  return `${out}\n`;
}

/** The whole board; an empty board gives the empty string. */
export function boardToMarkdown({ nodes, links, groups }) {
  const titles = new Map(nodes.map((n) => [n.id, n.title]));
  const byNode = linksByNode(links);
  // A node listed by several groups belongs to the last of them in layer order.
  const owner = new Map();
  for (const g of groups) for (const id of g.childNodeIds ?? []) owner.set(id, g.id);
  let out = '';
  for (const g of groups) {
    out += `# ${g.title || 'Untitled Group'}\n\n`;
    for (const n of nodes) if (owner.get(n.id) === g.id) out += nodeToMarkdown(n, byNode, titles);
  }
  const loose = nodes.filter((n) => !owner.has(n.id));
  if (loose.length > 0) {
    out += '# Others\n\n';
    for (const n of loose) out += nodeToMarkdown(n, byNode, titles);
  }
  return out;
}

/**
 * The default name of an export: the board's path with its ".cvnd" ending
 * replaced, or `untitled` for a board without a file. A board with another
 * ending offers its name without that ending plus the export's extension;
 * should that be the board file itself, "-export" goes before the extension.
 */
export function exportDefaultPath(boardFilePath, ext, untitled) {
  if (!boardFilePath) return untitled;
  const dot = `.${ext}`;
  if (boardFilePath.endsWith('.cvnd')) return boardFilePath.slice(0, -'.cvnd'.length) + dot;
  const slash = Math.max(boardFilePath.lastIndexOf('/'), boardFilePath.lastIndexOf('\\'));
  const dir = boardFilePath.slice(0, slash + 1);
  const file = boardFilePath.slice(slash + 1);
  const at = file.lastIndexOf('.');
  const name = at > 0 ? file.slice(0, at) : at === 0 && file.toLowerCase() === '.cvnd' ? '' : file;
  if (name === '') return dir + untitled;
  const plain = `${dir}${name}${dot}`;
  return plain === boardFilePath ? `${dir}${name}-export${dot}` : plain;
}

/** The HTML page of the HTML export: the board's image on its background colour. */
export function boardHtmlPage(dataUrl, background) {
  return [
    '<!DOCTYPE html>',
    '<html lang="ja">',
    '<head>',
    '  <meta charset="UTF-8">',
    '  <meta name="viewport" content="width=device-width, initial-scale=1.0">',
    '  <title>Exported Canvas</title>',
    '  <style>',
    `    body { margin: 0; background-color: ${background}; display: flex; justify-content: center; align-items: flex-start; min-height: 100vh; padding: 20px; box-sizing: border-box; }`,
    '    img { max-width: 100%; height: auto; display: block; box-shadow: 0 4px 8px rgba(0,0,0,0.1); border-radius: 8px; }',
    '  </style>',
    '</head>',
    '<body>',
    `  <img src="${dataUrl}" alt="Canvas Image">`,
    '</body>',
    '</html>',
  ].join('\n');
}

/**
 * The print style of the printout: a landscape page without margins that
 * shows the print layer alone, its image centred and contained on the
 * image background colour.
 */
export function boardPrintStyle(layerId, background) {
  return [
    '@media screen {',
    `  #${layerId} { display: none !important; }`,
    '}',
    '@media print {',
    '  @page { margin: 0; size: landscape; }',
    `  html, body { margin: 0; padding: 0; background: ${background}; }`,
    `  body > :not(#${layerId}) { display: none !important; }`,
    `  #${layerId} { display: flex !important; margin: 0; justify-content: center; align-items: center; min-height: 100vh; background-color: ${background}; }`,
    `  #${layerId} img { max-width: 100%; max-height: 100%; object-fit: contain; }`,
    '}',
  ].join('\n');
}

export const imageBackground = (dark) => (dark ? '#333333' : 'antiquewhite');
