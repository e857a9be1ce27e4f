// The print and export window: its elements, its listeners and its start-up.
import { emit, listen } from '../shared/host.js';
import { currentWindow } from '../shared/window.js';
import { makeSanitizer } from '../shared/sanitize.js';
import { applyPaperStyle, fillPaper } from './paper.js';
import { matchKey } from './keys.js';
import { exportDocx, exportEpub, exportHtml, openEpubModal, pickCover, print } from './exports.js';

const byId = (id) => document.getElementById(id);

function findElements() {
  const ids = {
    content: 'content', fontSelect: 'font-select', fontSize: 'font-size', lineHeight: 'line-height',
    print: 'btn-print', docx: 'btn-docx', html: 'btn-html', epub: 'btn-epub', close: 'btn-close',
    modal: 'epub-modal', epubTitle: 'epub-title', epubAuthor: 'epub-author', epubCover: 'epub-cover-path',
    selectCover: 'btn-select-cover', clearCover: 'btn-clear-cover', cancelEpub: 'btn-cancel-epub', execEpub: 'btn-exec-epub',
  };
  return Object.fromEntries(Object.entries(ids).map(([k, id]) => [k, byId(id)]));
}

const closeWindow = () => currentWindow().close().catch(() => {});

const controls = (el) => ({ font: el.fontSelect.value, size: el.fontSize.value, lineHeight: el.lineHeight.value });
const restyle = (page) => applyPaperStyle(page.el.content, controls(page.el));

function takeData(page, payload) {
  if (!payload || typeof payload.text !== 'string') return;
  page.state.sourceText = payload.text;
  fillPaper(page.el.content, payload.text, page.sanitize);
  restyle(page);
}

// Each action's own failure is its own; an unexpected one goes to the console.
const action = (fn) => () => Promise.resolve(fn()).catch((e) => console.error('Export window:', e));

function wire(page) {
  const { el } = page;
  el.fontSelect.addEventListener('change', () => restyle(page));
  el.fontSize.addEventListener('input', () => restyle(page));
  el.lineHeight.addEventListener('input', () => restyle(page));
  el.print.addEventListener('click', action(print));
  el.docx.addEventListener('click', action(() => exportDocx(page)));
  el.html.addEventListener('click', action(() => exportHtml(page)));
  el.epub.addEventListener('click', () => openEpubModal(page));
  el.close.addEventListener('click', closeWindow);
  el.selectCover.addEventListener('click', action(() => pickCover(page)));
  el.clearCover.addEventListener('click', () => (el.epubCover.value = ''));
  el.cancelEpub.addEventListener('click', () => (el.modal.hidden = true));
  el.execEpub.addEventListener('click', action(() => exportEpub(page)));
  document.addEventListener('keydown', (e) => {
    const what = matchKey(e);
    if (!what) return;
    e.preventDefault();
    if (what === 'print') action(print)();
    else if (what === 'close') closeWindow();
  });
  document.addEventListener('contextmenu', (e) => e.preventDefault());
}

export async function initExportPage() {
  const page = { state: { sourceText: '' }, el: findElements(), sanitize: makeSanitizer(window) };
  await listen('export-data', ({ payload }) => takeData(page, payload));
  wire(page);
  // Read-only view for the end-to-end tests.
  window.__exportPage = page;
  setTimeout(() => emit('export-request-data').catch(() => {}), 100);
  return page;
}
