// The Markdown preview page: its elements, its listeners and its start-up.
import { listen } from '../shared/host.js';
import { type as osType } from '../shared/os.js';
import { load } from '../shared/store.js';
import { makeSanitizer } from '../shared/sanitize.js';
import { createState, modeFrom } from './state.js';
import { matchKey } from './keys.js';
import { wheelZoomStep } from './zoom.js';
import { applyUpdate, jumpToHeading, renderMarkdownPreview, setPreviewZoom, toggleTheme } from './view.js';
import * as act from './actions.js';

// Pictures come from the document's folder (local-file URLs), the web over
// TLS, or the text itself.
export const IMAGE_SCHEMES = ['asset:', 'https:', 'data:'];

const byId = (id) => document.getElementById(id);

function findElements() {
  return {
    wrapper: byId('md-wrapper'),
    mode: byId('preview-mode-select'),
    copy: byId('btn-copy-html'),
    save: byId('btn-save-html'),
    devtools: byId('btn-devtools'),
    browser: byId('btn-open-browser'),
    pin: byId('btn-pin'),
    refresh: byId('btn-refresh'),
    close: byId('btn-close'),
    content: byId('markdown-content'),
  };
}

const keyActions = {
  close: () => act.closeWindow(),
  theme: () => act.askThemeSwitch(),
  refresh: () => act.requestUpdate(),
  zoom: (page, step) => setPreviewZoom(page, step),
  swallow: () => {},
};

function wireInput(page) {
  document.addEventListener('keydown', (e) => {
    const m = matchKey(e);
    if (!m) return;
    e.preventDefault();
    keyActions[m.action](page, m.arg);
  });
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('click', (e) => act.onLinkClick(page, e));
  // A middle click would open the link in a window of its own.
  document.addEventListener('auxclick', (e) => {
    if (e.target instanceof Element && e.target.closest('a, area')) e.preventDefault();
  });
  window.addEventListener(
    'wheel',
    (e) => {
      if (!(e.ctrlKey || e.metaKey)) return;
      e.preventDefault();
      setPreviewZoom(page, wheelZoomStep(e.deltaY));
    },
    { passive: false },
  );
}

function wireButtons(page) {
  const { el } = page;
  el.mode.addEventListener('change', async () => {
    page.state.previewMode = modeFrom(el.mode.value);
    renderMarkdownPreview(page);
    try {
      await page.store.set('lastPreviewMode', page.state.previewMode);
      await page.store.save();
    } catch (e) {
      console.error('Storing the mode failed:', e);
    }
  });
  el.copy.addEventListener('click', () => act.copyHtml(page));
  el.save.addEventListener('click', () => act.saveHtml(page));
  el.devtools.addEventListener('click', () => act.toggleDevtools());
  el.browser.addEventListener('click', () => act.openInBrowser(page));
  el.pin.addEventListener('click', () => act.togglePin(page));
  el.refresh.addEventListener('click', () => act.requestUpdate());
  el.close.addEventListener('click', () => act.closeWindow());
}

async function readSettings() {
  try {
    const store = await load('.settings.dat');
    const [mode, hardBreaks] = await Promise.all([store.get('lastPreviewMode'), store.get('mdHardBreaks')]);
    return { store, previewMode: modeFrom(mode), mdHardBreaks: hardBreaks === true };
  } catch (e) {
    console.error('Settings store:', e);
    return { store: null, previewMode: 'markdown', mdHardBreaks: false };
  }
}

export async function initMarkdownPreviewPage() {
  const { store, previewMode, mdHardBreaks } = await readSettings();
  const page = {
    state: createState({ previewMode, mdHardBreaks, osType: osType() }),
    el: findElements(),
    store,
    sanitize: makeSanitizer(window, { imageSchemes: IMAGE_SCHEMES }),
    timings: [],
    updates: 0,
  };
  page.el.mode.value = previewMode;
  await listen('markdown-update', ({ payload }) => applyUpdate(page, payload));
  await listen('app:theme-changed', () => toggleTheme());
  await listen('settings-changed', () => act.requestUpdate());
  await listen('markdown-jump', ({ payload }) => jumpToHeading(page, payload));
  wireButtons(page);
  wireInput(page);
  // Read-only view for the end-to-end tests and the benchmark.
  window.__markdownPage = page;
  setTimeout(() => act.requestUpdate(), 100);
  return page;
}
