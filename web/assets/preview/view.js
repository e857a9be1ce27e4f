// The update from the main editor: theme, text, font. Every key is optional;
// an absent key leaves its part of the view as it is.
import { convertFileSrc } from '../shared/host.js';
import { resolveResource } from '../shared/path.js';
import { cssUrl } from '../shared/css-escape.js';
import { currentWindow } from '../shared/window.js';
import { applyRubyMarkup } from '../shared/ruby.js';
import { linesMarkup } from './lines.js';
import { takeText } from './state.js';
import { previewFontList } from './fonts.js';

export const BACKGROUND = 'resources/img/default_bg.jpg';

export async function applyTheme(page, isDark) {
  document.body.classList.toggle('dark-mode', isDark);
  if (isDark) {
    page.el.wrapper.style.backgroundImage = 'none';
    page.el.wrapper.style.removeProperty('--paper-picture');
    return;
  }
  try {
    const url = convertFileSrc(await resolveResource(BACKGROUND));
    page.el.wrapper.style.backgroundImage = cssUrl(url);
    page.el.wrapper.style.setProperty('--paper-picture', cssUrl(url));
  } catch (e) {
    console.error('Background picture:', e);
  }
}

export async function buildText(page, text, cursorLine) {
  const sanitize = await page.sanitizer;
  page.el.content.replaceChildren(sanitize(linesMarkup(text)));
  applyRubyMarkup(page.el.content);
  // Shown before the scroll, so the scroll lands in a laid-out window.
  setTimeout(() => showAndFocus(), 100);
  setTimeout(() => centreLine(page, cursorLine), 200);
}

export function centreLine(page, cursorLine) {
  const span = cursorLine === undefined ? null : document.getElementById(`line-${cursorLine}`);
  if (span && page.el.content.contains(span)) span.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' });
  else page.el.paper.scrollTo({ left: 0, behavior: 'instant' });
}

async function showAndFocus() {
  const w = currentWindow();
  await w.show().catch(() => {});
  await w.setFocus().catch(() => {});
}

export async function applyUpdate(page, data) {
  if (!data || typeof data !== 'object') return;
  const hasText = typeof data.text === 'string';
  if (hasText) takeText(page.state, data.text);
  if (typeof data.isDarkMode === 'boolean') await applyTheme(page, data.isDarkMode);
  if (hasText) await buildText(page, data.text, data.cursorLine);
  const style = page.el.content.style;
  if (data.fontSize) style.fontSize = data.fontSize;
  if (data.lineHeight) style.lineHeight = data.lineHeight;
  if (data.fontFamily) style.fontFamily = previewFontList(data.fontFamily);
}
