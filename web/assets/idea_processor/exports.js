// The export menu and its five actions: Markdown file, PNG, HTML with the
// image inside, a printout, and the Markdown sent to the main editor. None of
// them changes the board or its changed flag.
import { emit, invoke } from '../shared/host.js';
import * as dialog from '../shared/dialog.js';
import { writeFile, writeTextFile } from '../shared/fs.js';
import { board } from './state.js';
import { allGroups, allNodes, takeSnapshot } from './model.js';
import { deselectAll } from './selection.js';
import { withoutCulling } from './board-layer.js';
import { alertUser } from './alert.js';
import { boardHtmlPage, boardPrintStyle, boardToMarkdown, exportDefaultPath, imageBackground } from './board-markdown.js';

const MARGIN = 20;
const PIXEL_RATIO = 2;
const PRINT_FRAME_LIFETIME_MS = 10000;

const isDark = () => document.body.classList.contains('dark-mode');
const guarded = () => board.isEditing || board.isNodeEditorOpen;

export const markdownOfBoard = () => boardToMarkdown(takeSnapshot());

export async function exportBoardMarkdown() {
  const text = markdownOfBoard();
  const path = await dialog.save({
    title: 'Export as Markdown',
    filters: [{ name: 'Markdown', extensions: ['md'] }],
    defaultPath: exportDefaultPath(board.boardFilePath, 'md', 'Untitled.md'),
  });
  if (!path) return;
  try {
    await writeTextFile(path, text);
  } catch (err) {
    console.error('Markdown export failed:', err);
    await alertUser('Markdownの書き出しに失敗しました。');
  }
}

export async function sendBoardToEditor() {
  try {
    await emit('send-content-to-editor', { content: markdownOfBoard() });
  } catch (err) {
    console.error('Send to editor failed:', err);
    await alertUser('エディタへの送信に失敗しました。');
  }
}

/** Steps 1 to 3 of an image: no lone selection drawn, and the content box; null (after the alert) when there is nothing. */
async function contentBox() {
  if (board.selectedItem) deselectAll();
  const items = [...allNodes(), ...allGroups()];
  if (items.length === 0) {
    await alertUser('書き出すコンテンツがありません。');
    return null;
  }
  let x1 = Infinity;
  let y1 = Infinity;
  let x2 = -Infinity;
  let y2 = -Infinity;
  for (const item of items) {
    const r = item.getClientRect({ relativeTo: board.layer });
    x1 = Math.min(x1, r.x);
    y1 = Math.min(y1, r.y);
    x2 = Math.max(x2, r.x + r.width);
    y2 = Math.max(y2, r.y + r.height);
  }
  return { x: x1 - MARGIN, y: y1 - MARGIN, width: x2 - x1 + 2 * MARGIN, height: y2 - y1 + 2 * MARGIN };
}

/** Steps 4 and 5: the layer drawn for the box alone at twice the size, on the background colour. */
function drawBox(box) {
  const { stage, layer } = board;
  const transform = { x: stage.x(), y: stage.y(), scaleX: stage.scaleX(), scaleY: stage.scaleY() };
  let drawn;
  try {
    // Board coordinates are the layer's only when the view is neither panned nor zoomed.
    stage.setAttrs({ x: 0, y: 0, scaleX: 1, scaleY: 1 });
    drawn = withoutCulling(layer, () => layer.toCanvas({ ...box, pixelRatio: PIXEL_RATIO }));
  } finally {
    stage.setAttrs(transform);
    layer.batchDraw();
  }
  const out = document.createElement('canvas');
  out.width = Math.floor(box.width * PIXEL_RATIO);
  out.height = Math.floor(box.height * PIXEL_RATIO);
  const ctx = out.getContext('2d');
  ctx.fillStyle = imageBackground(isDark());
  ctx.fillRect(0, 0, out.width, out.height);
  ctx.drawImage(drawn, 0, 0);
  return out;
}

const pngBytes = (canvas) =>
  new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob ? blob.arrayBuffer().then((b) => resolve(new Uint8Array(b)), reject) : reject(new Error('PNG encoding failed'))), 'image/png'),
  );

export async function exportBoardPng() {
  const box = await contentBox();
  if (!box) return;
  const path = await dialog.save({
    title: 'Export as PNG',
    filters: [{ name: 'PNG Image', extensions: ['png'] }],
    defaultPath: exportDefaultPath(board.boardFilePath, 'png', 'canvas.png'),
  });
  if (!path) return;
  try {
    await writeFile(path, await pngBytes(drawBox(box)));
  } catch (err) {
    console.error('PNG export failed:', err);
    await alertUser('画像の書き出しに失敗しました。');
  }
}

export async function exportBoardHtml() {
  const box = await contentBox();
  if (!box) return;
  const path = await dialog.save({
    title: 'Export as HTML',
    filters: [{ name: 'HTML Document', extensions: ['html'] }],
    defaultPath: exportDefaultPath(board.boardFilePath, 'html', 'canvas.html'),
  });
  if (!path) return;
  try {
    const url = drawBox(box).toDataURL('image/png');
    await writeTextFile(path, boardHtmlPage(url, imageBackground(isDark())));
  } catch (err) {
    console.error('HTML export failed:', err);
    await alertUser('HTMLの書き出しに失敗しました。');
  }
}

const PRINT_LAYER = 'ip-print-frame';

/**
 * The printout: the image alone on a landscape page, through the web view's
 * print (its dialog prints or saves a PDF). The image goes into a layer of
 * this page that only the print style shows; layer and style go after 10 s.
 */
export async function printBoard() {
  const box = await contentBox();
  if (!box) return;
  const parts = [];
  try {
    const url = drawBox(box).toDataURL('image/png');
    const style = document.createElement('style');
    style.textContent = boardPrintStyle(PRINT_LAYER, imageBackground(isDark()));
    const layer = document.createElement('div');
    layer.id = PRINT_LAYER;
    const img = document.createElement('img');
    layer.append(img);
    parts.push(style, layer);
    document.head.append(style);
    document.body.append(layer);
    img.src = url;
    await img.decode();
    await invoke('plugin:webview|print', { orientation: 'landscape' });
  } catch (err) {
    console.error('Print failed:', err);
  } finally {
    setTimeout(() => parts.forEach((p) => p.remove()), PRINT_FRAME_LIFETIME_MS);
  }
}

const ACTIONS = {
  html: exportBoardHtml,
  md: exportBoardMarkdown,
  png: exportBoardPng,
  pdf: printBoard,
  'send-to-editor': sendBoardToEditor,
};

const menu = () => document.getElementById('ip-export-menu');
const selector = () => document.getElementById('ip-ai-selector-container');

/** Ctrl+E: the menu alone. */
export function toggleExportMenu() {
  menu()?.classList.toggle('hidden');
}

function closeExportMenu() {
  menu()?.classList.add('hidden');
  selector()?.classList.remove('hidden');
}

export function bindExportMenu() {
  const button = document.getElementById('ip-export-button');
  button?.addEventListener('click', (e) => {
    e.stopPropagation();
    if (guarded()) return;
    // The open menu covers the provider selector.
    const open = menu().classList.toggle('hidden') === false;
    selector()?.classList.toggle('hidden', open);
  });
  for (const item of menu()?.querySelectorAll('.export-item') ?? []) {
    item.addEventListener('click', () => {
      if (guarded()) return;
      ACTIONS[item.dataset.format]?.();
    });
  }
  // Any click, an item's included, closes the menu (the button stops its own).
  window.addEventListener('click', () => {
    if (!menu()?.classList.contains('hidden')) closeExportMenu();
  });
}
