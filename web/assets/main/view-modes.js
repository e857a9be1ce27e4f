// Dark mode, font size, ZEN and spotlight as the editor sees them. The
// appearance module refines the look.
import { emit } from '../shared/host.js';
import { applyAppearance, changeFontSize as setFontSize } from './appearance.js';
import { toggleDark, toggleSpotlight, toggleZen } from './state.js';
import { rebuildExtensions } from './editor.js';
import { saveSettings } from './settings-keys.js';

export { cycleEditorFont } from './appearance.js';

/** Applies settings keys to the look; a failure there never stops the caller. */
export function callAppearance(app, keys) {
  try {
    return applyAppearance(keys, app);
  } catch (e) {
    console.error('Appearance failed:', e);
  }
}

export async function toggleDarkMode(app) {
  // Code mode keeps the editor dark; only its own entry and exit switch.
  if (app.state.isCodeMode && !app.state.codeModeSwitching) return;
  toggleDark(app.state);
  document.body.classList.toggle('dark-mode', app.state.isDarkMode);
  rebuildExtensions(app);
  callAppearance(app, { isDarkMode: app.state.isDarkMode });
  await saveSettings(app);
  emit('preview-update-data', { isDarkMode: app.state.isDarkMode }).catch(() => {});
  emit('app:theme-changed', { isDarkMode: app.state.isDarkMode }).catch(() => {});
}

const announceSize = (n) => Promise.resolve(emit('preview-update-data', { fontSize: `${n}pt` })).catch(() => {});

export const changeFontSize = (app, n) => setFontSize(app, n, announceSize);

export async function toggleZenMode(app) {
  toggleZen(app.state);
  updateZenModeUI(app);
  await saveSettings(app);
}

export function updateZenModeUI(app) {
  document.body.classList.toggle('zen-mode', app.state.isZenMode);
  document.getElementById('btn-zen-mode')?.classList.toggle('enabled', app.state.isZenMode);
}

export async function toggleSpotlightMode(app) {
  if (app.state.isCodeMode) return;
  toggleSpotlight(app.state);
  document.getElementById('btn-spotlight')?.classList.toggle('enabled', app.state.isSpotlightMode);
  rebuildExtensions(app);
  await saveSettings(app);
}
