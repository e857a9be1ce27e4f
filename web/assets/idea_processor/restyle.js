// Appearance: the custom colours from the settings, the page glow, and the
// restyle pass that gives every shape the palette, the glow and the font.
import { board, setOverlayText } from './state.js';
import { boardPalette, boardFont, glowShadow } from './palette.js';
import { COLOUR_KEYS, readGlow, readOverlayText } from './settings.js';
import { PARTS, childNamed } from './snapshot.js';
import { setGlowReach } from './board-layer.js';

const root = () => document.documentElement;
const isDark = () => document.body.classList.contains('dark-mode');
const quoted = (name) => `"${name}"`;

/** Sets or clears the page glow from the stored glow keys. */
export async function applyGlow() {
  if (!board.store) return;
  const glow = await readGlow(board.store);
  if (!isDark() && glow.enabled) {
    document.body.classList.add('custom-glow');
    const shadow = glowShadow(glow.colour, glow.radius);
    if (!shadow.parsed) console.warn('Glow color parse failed, using simple shadow:', glow.colour);
    root().style.setProperty('--custom-text-shadow', shadow.value);
  } else {
    document.body.classList.remove('custom-glow');
    root().style.removeProperty('--custom-text-shadow');
  }
}

const shadowOn = (shape, glow) => {
  if (glow.on) shape.setAttrs({ shadowColor: glow.colour, shadowBlur: glow.radius, shadowOffset: { x: 0, y: 0 }, shadowOpacity: 1, shadowEnabled: true });
  else shape.shadowEnabled(false);
};

// The glow of the last restyle, for a link label made after it.
let lastGlow = { on: false };

const styleLabel = (text, p, font, glow) => {
  text.fill(p.text);
  text.fontFamily(font);
  shadowOn(text, glow);
  childNamed(text.getParent(), 'link-label-bg')?.fill(p.labelBackground);
};

/** Gives a label made after the last restyle the look that restyle gave every label. */
export const styleLinkLabel = (text) => styleLabel(text, boardPalette(), boardFont(), lastGlow);

/** Re-applies colours, glow and font to every shape, then one batched redraw. */
export async function restyleBoard() {
  if (!board.store || !board.layer) return;
  restyleWith(await readGlow(board.store));
}

/** The glow keys a restyle applies, read ahead by a caller that must not wait halfway. */
export const readBoardGlow = () => (board.store ? readGlow(board.store) : null);

/** The restyle with the glow keys already read; nothing without a store. */
export function restyleWith(stored) {
  if (!stored || !board.store || !board.layer) return;
  const dark = isDark();
  const p = boardPalette();
  const font = boardFont();
  const glow = { on: !dark && stored.enabled, colour: stored.colour, radius: stored.radius };
  lastGlow = glow;
  setGlowReach(glow.on ? glow.radius : 0);
  // Selected nodes and members of the selected group keep their look; every
  // other node and group takes the background of the new palette, or a light
  // background would stay behind light text after a switch to dark.
  const marked = new Set(board.selectedNodes);
  if (board.selectedItem?.name() === 'container-group')
    for (const id of board.selectedItem.getAttr('childNodeIds') ?? []) marked.add(id);
  // Parts by their names among the item's children, not by selector: on a
  // board of thousands of items the selector search was most of a restyle.
  for (const item of board.layer.getChildren()) {
    const kind = item.name();
    if (kind === 'node-group') {
      const title = childNamed(item, 'text');
      if (!title) continue;
      if (!marked.has(item) && !marked.has(item.id())) childNamed(item, 'background')?.fill(p.nodeBg);
      title.fill(p.text);
      title.fontFamily(font);
      shadowOn(title, glow);
    } else if (kind === 'link-group') {
      for (const s of item.getChildren((c) => c.name().startsWith('link-shape'))) {
        s.stroke(p.link);
        s.fill(p.link);
      }
      // A link without a label yet gets one in this look when it needs it.
      const parts = item[PARTS];
      if (parts) parts.styled = true;
      const text = parts?.label ?? childNamed(childNamed(item, 'link-label-group'), 'link-label');
      if (text) styleLabel(text, p, font, glow);
    } else if (kind === 'container-group') {
      const rect = childNamed(item, 'group-bg');
      if (item === board.selectedItem) rect?.stroke(p.selection);
      else rect?.setAttrs({ stroke: p.text, fill: p.nodeBg });
      const title = childNamed(item, 'group-title');
      if (title) {
        title.fill(p.text);
        title.fontFamily(font);
      }
    }
  }
  board.layer.batchDraw();
}

/** Start-up appearance from the store: font, dark mode, overlay flag, colours (set only). */
export async function applyStoredAppearance(store) {
  const font = await store.get('userFontFamily');
  if (font && font !== 'default') root().style.setProperty('--user-font-family', quoted(font));
  document.body.classList.toggle('dark-mode', (await store.get('isDarkMode')) === true);
  setOverlayText(await readOverlayText(store));
  for (const [key, prop] of COLOUR_KEYS) {
    const v = await store.get(key);
    if (v !== undefined && v !== null && v !== '') root().style.setProperty(prop, String(v));
  }
}

const has = (o, k) => Object.prototype.hasOwnProperty.call(o, k);
const setOrRemove = (prop, v) => {
  if (v === undefined || v === null || v === '') root().style.removeProperty(prop);
  else root().style.setProperty(prop, String(v));
};

/** Applies the colour and font keys present in a settings-changed payload. */
export function applyCustomColors(payload) {
  const order = [COLOUR_KEYS[0], COLOUR_KEYS[1], ['userFontFamily', '--user-font-family'], ...COLOUR_KEYS.slice(2)];
  for (const [key, prop] of order) {
    if (!has(payload, key)) continue;
    const v = payload[key];
    if (key === 'userFontFamily') {
      if (v && v !== 'default') root().style.setProperty(prop, quoted(v));
      else root().style.removeProperty(prop);
    } else setOrRemove(prop, v);
  }
  if (has(payload, 'showAiThinkingOverlay')) setOverlayText(payload.showAiThinkingOverlay);
}

/** The settings-changed listener: colours, then the glow when a glow key came, then a restyle. */
export async function onSettingsChanged(payload) {
  if (!payload || typeof payload !== 'object') return;
  applyCustomColors(payload);
  if (has(payload, 'enableGlow') || has(payload, 'glowColor') || has(payload, 'glowRadius')) await applyGlow();
  await restyleBoard();
}

/** The theme listener: the main window owns dark mode, the board follows it. */
export async function onThemeChanged(payload) {
  const dark = payload && typeof payload === 'object' ? payload.isDarkMode : payload;
  document.body.classList.toggle('dark-mode', !!dark);
  await applyGlow();
  await restyleBoard();
}
