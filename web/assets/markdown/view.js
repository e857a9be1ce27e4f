// What the reader sees: the rendered document, its theme, its scroll
// position per document, the zoom and the jump to a heading.
import { convertFileSrc } from '../shared/host.js';
import { currentWindow } from '../shared/window.js';
import { buildMarkup } from './render.js';
import { markdownToHtml } from './markdown-engine.js';
import { scrollFor, takeUpdate, zoomBy } from './state.js';

const engine = {
  markdown: markdownToHtml,
  parse: (markup) => new DOMParser().parseFromString(markup, 'text/html'),
  toUrl: (path) => convertFileSrc(path),
};

export function renderMarkdownPreview(page) {
  const { content } = page.el;
  if (!content) return;
  const { state } = page;
  content.classList.toggle('markdown-body', state.previewMode === 'markdown');
  let markup;
  const t0 = performance.now();
  try {
    markup = buildMarkup(state.text, state, engine);
  } catch (e) {
    // The content keeps what it showed.
    console.error('Markdown conversion failed:', e);
    return;
  }
  const t1 = performance.now();
  const clean = page.sanitize(markup);
  const t2 = performance.now();
  content.replaceChildren(clean);
  page.steps = { build: t1 - t0, sanitize: t2 - t1, place: performance.now() - t2 };
}

export function applyUpdate(page, data) {
  const { content, wrapper } = page.el;
  if (!content || !wrapper || !data || typeof data !== 'object') return;
  const received = performance.now();
  takeUpdate(page.state, data, content.scrollTop);
  const filePath = page.state.filePath;
  document.body.classList.toggle('dark-mode', data.isDarkMode === true);
  renderMarkdownPreview(page);
  noteTiming(page, received);
  // Both run even when a later update came in between.
  setTimeout(() => (content.scrollTop = scrollFor(page.state, filePath)), 200);
  setTimeout(() => showIfHidden(), 100);
}

// When the last renders happened, for the benchmark and the tests to read.
function noteTiming(page, received) {
  page.updates += 1;
  const t = { received, rendered: performance.now(), painted: null, length: page.state.text.length };
  page.timings.push(t);
  if (page.timings.length > 8) page.timings.shift();
  requestAnimationFrame(() => setTimeout(() => (t.painted = performance.now()), 0));
}

async function showIfHidden() {
  const w = currentWindow();
  if (await w.isVisible().catch(() => true)) return;
  await w.show().catch(() => {});
  await w.setFocus().catch(() => {});
}

export const toggleTheme = () => document.body.classList.toggle('dark-mode');

export function setPreviewZoom(page, step) {
  const z = zoomBy(page.state, step);
  page.el.content.style.zoom = `${z}%`;
}

export function jumpToHeading(page, text) {
  const want = String(text ?? '').trim();
  const heading = [...page.el.content.querySelectorAll('h1, h2, h3, h4, h5, h6')].find((h) => h.textContent.trim() === want);
  heading?.scrollIntoView({ behavior: 'smooth', block: 'start' });
}
