// The vertical preview page: its elements, its listeners and its start-up.
import { emit, listen } from '../shared/host.js';
import { type as osType } from '../shared/os.js';
import { createState, isMac } from './state.js';
import { applyUpdate } from './view.js';
import { matchKey } from './keys.js';
import { wheelScroll } from './wheel.js';
import { closePreview, toggleFullscreen, togglePin } from './window-ops.js';
import { wireExport } from './export.js';

const byId = (id) => document.getElementById(id);

function findElements() {
  return {
    wrapper: byId('preview-wrapper'),
    pin: byId('btn-pin'),
    exportButton: byId('btn-export-menu'),
    menu: byId('export-dropdown'),
    refresh: byId('btn-refresh'),
    fullscreen: byId('btn-fullscreen'),
    close: byId('btn-close'),
    paper: byId('paper-area'),
    content: byId('content'),
    modal: byId('epub-modal'),
    epubTitle: byId('epub-title'),
    epubAuthor: byId('epub-author'),
    epubCover: byId('epub-cover-path'),
    selectCover: byId('btn-select-cover'),
    clearCover: byId('btn-clear-cover'),
    cancelEpub: byId('btn-cancel-epub'),
    execEpub: byId('btn-exec-epub'),
  };
}

const requestUpdate = () => emit('preview-request-update').catch(() => {});

function wireInput(page) {
  document.addEventListener('keydown', (e) => {
    const m = matchKey(e, { isMac: isMac(page.state) });
    if (!m) return;
    e.preventDefault();
    Promise.resolve(m.run(page, ...(m.args ?? []))).catch((err) => console.error('Key action failed:', err));
  });
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  page.el.paper.addEventListener(
    'wheel',
    (e) => {
      const left = wheelScroll(page.el.paper.scrollLeft, e);
      if (left === null) return;
      e.preventDefault();
      page.el.paper.scrollLeft = left;
    },
    { passive: false },
  );
}

export async function initPreviewPage() {
  // The sanitiser loads beside the page, not before it: the window opens sooner.
  const sanitizer = import('../shared/sanitize.js').then((m) => m.makeSanitizer(window));
  const page = { state: createState(osType()), el: findElements(), sanitizer };
  // Updates run in arrival order; one that waits for the background path
  // does not hold back the next.
  await listen('preview-update-data', ({ payload }) => applyUpdate(page, payload).catch((e) => console.error('Update failed:', e)));
  await listen('settings-changed', () => requestUpdate());
  if (isMac(page.state)) document.body.classList.add('is-mac');
  page.el.pin.addEventListener('click', () => togglePin(page));
  page.el.refresh.addEventListener('click', requestUpdate);
  page.el.fullscreen.addEventListener('click', () => toggleFullscreen(page));
  page.el.close.addEventListener('click', () => closePreview());
  wireExport(page);
  wireInput(page);
  // Read-only view for the end-to-end tests.
  window.__previewPage = page;
  setTimeout(requestUpdate, 100);
  return page;
}
