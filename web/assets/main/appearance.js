// The look of the main window: settings keys become custom properties on the
// root element and body classes; the background, glow and font rules live
// here. The editor's own modes (dark, spotlight, ZEN) stay with the view modes.
import { convertFileSrc, invoke } from '../shared/host.js';
import { resolveResource } from '../shared/path.js';
import { cssFontFamily, cssUrl } from '../shared/css-escape.js';
import {
  APPEARANCE_DEFAULTS,
  COLOUR_PROPERTIES,
  FONT_CLASS_NAMES,
  FONT_LIST,
  alignMargins,
  blurValue,
  editorWidth,
  fontSizeAllowed,
  glowShadow,
  hasUserFont,
} from './appearance-rules.js';
import { PAGE_STACKS, namedFamilies, trimStack } from './font-stacks.js';
import { applyAmbienceSettings } from './ambience.js';
import { placeEditorBackdrop } from './editor-backdrop.js';
import { rebuildExtensions } from './editor.js';
import { saveSettings } from './settings-keys.js';

const DEFAULT_BG = 'resources/img/default_bg.jpg';
const setProp = (name, value) => document.documentElement.style.setProperty(name, value);
const dropProp = (name) => document.documentElement.style.removeProperty(name);
const body = () => document.body;

function save(app) {
  if (app.state.isLoading) return;
  Promise.resolve()
    .then(() => saveSettings(app))
    .catch((e) => console.error('Failed to save settings', e));
}

export function updateEditorWidthVariable(app, value) {
  const { css, stored } = editorWidth(value);
  setProp('--editor-max-width', css);
  app.state.editorMaxWidth = stored;
}

export function updateEditorAlign(app, value) {
  const m = alignMargins(value);
  setProp('--editor-margin-left', m.left);
  setProp('--editor-margin-right', m.right);
  app.state.editorAlign = value;
}

/** Asks which of the stacks' families are installed and sets the page's stacks to those. */
export async function loadFontStacks(app) {
  try {
    const families = namedFamilies([...Object.values(PAGE_STACKS), ...FONT_LIST]);
    app.fontsPresent = new Set(await invoke('present_font_families', { families }));
  } catch (e) {
    console.error('present_font_families failed:', e);
  }
  for (const [name, stack] of Object.entries(PAGE_STACKS)) setProp(name, installedStack(app, stack));
}

const installedStack = (app, stack) => (app.fontsPresent ? trimStack(stack, app.fontsPresent) : stack);

export function updateFontSettings(app) {
  const b = body();
  b.classList.remove(...FONT_CLASS_NAMES);
  let editorFont;
  if (hasUserFont(app.state.userFontFamily)) {
    editorFont = cssFontFamily(app.state.userFontFamily);
    setProp('--user-font-family', editorFont);
  } else {
    const i = FONT_LIST[app.state.currentFontIndex] ? app.state.currentFontIndex : 1;
    b.classList.add(FONT_CLASS_NAMES[i]);
    dropProp('--user-font-family');
    editorFont = installedStack(app, FONT_LIST[i]);
  }
  setProp('--dynamic-editor-font', editorFont);
  // The editor's font theme reads this name.
  setProp('--editor-font-family', editorFont);
  b.style.removeProperty('--editor-font-family');
}

export const updateUiBg = (app) => body().classList.toggle('ui-bg-enabled', !!app.state.useUiBg);

export function updateGlowEffect(app) {
  if (!app.state.isDarkMode && app.state.enableGlow) {
    body().classList.add('custom-glow');
    setProp('--custom-text-shadow', glowShadow(app.state.glowColor, app.state.glowRadius));
  } else {
    body().classList.remove('custom-glow');
    dropProp('--custom-text-shadow');
  }
}

let backgroundTurn = 0;

/** Sets `--app-bg-image`; a later call wins over an earlier lookup still pending. */
export async function updateBackground(app) {
  const turn = ++backgroundTurn;
  const put = (v) => {
    if (turn === backgroundTurn) setProp('--app-bg-image', v);
  };
  if (app.state.isDarkMode) return put('none');
  const path = app.state.userBackgroundImagePath ?? '';
  if (path === 'nothing') return put('none');
  if (path !== '') return put(cssUrl(convertFileSrc(path)));
  try {
    put(cssUrl(convertFileSrc(await resolveResource(DEFAULT_BG))));
  } catch (e) {
    console.error('Failed to load default background:', e);
    put('none');
  }
}

function setColour(app, key, value) {
  app.state[key] = value ?? '';
  if (value === null || value === undefined || value === '') dropProp(COLOUR_PROPERTIES[key]);
  else setProp(COLOUR_PROPERTIES[key], String(value));
}

export function cycleEditorFont(app) {
  if (app.state.isCodeMode) return;
  // Only for this run: a font chosen in the settings returns next start.
  app.state.userFontFamily = 'default';
  app.state.currentFontIndex = ((app.state.currentFontIndex ?? 1) + 1) % 3;
  updateFontSettings(app);
  save(app);
}

export function changeFontSize(app, n, announce) {
  n = Number(n);
  if (app.state.isCodeMode || !fontSizeAllowed(n)) return;
  app.state.currentFontSize = n;
  rebuildExtensions(app);
  save(app);
  announce?.(n);
}

const NUMBER_KEYS = ['editorPaddingX', 'editorLineHeight', 'editorBlur', 'glowRadius'];
const started = new WeakSet();

/**
 * Applies settings to the page. The first call for an app is the start:
 * every appearance key takes the value given or its page default, and
 * nothing is saved or played. Every later call (a `settings-changed` payload
 * or a mode switch) applies only the keys present: all fields are taken
 * before anything waits, then one save follows, so the store never ends
 * with an older value of a key the payload carried.
 */
export async function applyAppearance(settings, app) {
  settings = settings ?? {};
  if (!started.has(app)) {
    started.add(app);
    return startAppearance(settings, app);
  }
  return changeAppearance(settings, app);
}

async function startAppearance(settings, app) {
  const v = {};
  for (const [key, fallback] of Object.entries(APPEARANCE_DEFAULTS)) {
    const given = settings[key];
    v[key] = given === undefined || given === null ? fallback : given;
  }
  for (const key of NUMBER_KEYS) v[key] = Number(v[key]);
  for (const key of Object.keys(v)) app.state[key] = v[key];
  updateEditorWidthVariable(app, v.editorMaxWidth);
  setProp('--editor-padding-x', `${v.editorPaddingX}px`);
  setProp('--editor-line-height', String(v.editorLineHeight));
  setProp('--editor-line-break', v.editorLineBreak);
  setProp('--editor-word-break', v.editorWordBreak);
  updateEditorAlign(app, v.editorAlign);
  for (const key of Object.keys(COLOUR_PROPERTIES)) setColour(app, key, v[key]);
  setProp('--editor-blur', blurValue(v.editorBlur));
  updateUiBg(app);
  updateFontSettings(app);
  body().classList.toggle('dark-mode', !!app.state.isDarkMode);
  body().classList.toggle('zen-mode', !!app.state.isZenMode);
  updateGlowEffect(app);
  applyAmbienceSettings(settings, app, { starting: true });
  placeEditorBackdrop(app);
  await updateBackground(app);
}

async function changeAppearance(p, app) {
  const has = (k) => Object.hasOwn(p, k);
  let saves = false;
  let background = false;
  if (has('isDarkMode')) {
    // The app has switched the mode; the light-only looks follow.
    app.state.isDarkMode = !!p.isDarkMode;
    background = true;
    updateGlowEffect(app);
  }
  if (has('editorMaxWidth')) {
    updateEditorWidthVariable(app, p.editorMaxWidth);
    saves = true;
  }
  if (has('editorPaddingX') && p.editorPaddingX !== null) {
    app.state.editorPaddingX = Number(p.editorPaddingX);
    setProp('--editor-padding-x', `${app.state.editorPaddingX}px`);
    saves = true;
  }
  if (has('editorLineHeight') && p.editorLineHeight) {
    app.state.editorLineHeight = Number(p.editorLineHeight);
    setProp('--editor-line-height', String(app.state.editorLineHeight));
    saves = true;
  }
  for (const [key, prop] of [
    ['editorLineBreak', '--editor-line-break'],
    ['editorWordBreak', '--editor-word-break'],
  ]) {
    if (has(key) && p[key]) {
      app.state[key] = p[key];
      setProp(prop, p[key]);
      saves = true;
    }
  }
  if (has('userFontFamily')) {
    app.state.userFontFamily = p.userFontFamily ?? 'default';
    updateFontSettings(app);
  }
  if (has('userBackgroundImagePath') && (p.userBackgroundImagePath === null || p.userBackgroundImagePath !== app.state.userBackgroundImagePath)) {
    app.state.userBackgroundImagePath = p.userBackgroundImagePath ?? '';
    background = true;
  }
  if (has('editorAlign')) updateEditorAlign(app, p.editorAlign);
  if (has('editorBlur')) {
    app.state.editorBlur = Number(p.editorBlur) || 0;
    setProp('--editor-blur', blurValue(app.state.editorBlur));
  }
  for (const key of Object.keys(COLOUR_PROPERTIES)) if (has(key)) setColour(app, key, p[key]);
  let glow = false;
  for (const key of ['enableGlow', 'glowColor', 'glowRadius']) {
    if (has(key)) {
      app.state[key] = key === 'glowRadius' ? Number(p[key]) : p[key];
      glow = true;
    }
  }
  if (glow) updateGlowEffect(app);
  if (has('useUiBg')) {
    app.state.useUiBg = !!p.useUiBg;
    updateUiBg(app);
  }
  if (saves) save(app);
  // The column may have moved (alignment) without changing its size.
  placeEditorBackdrop(app);
  await Promise.all([background ? updateBackground(app) : null, applyAmbienceSettings(p, app)]);
}
