// The window's look from the user's settings: colours and font as custom
// properties, dark mode from the main window, and the optional glow.
import { glowShadow, isGlowColour } from '../shared/glow.js';

export const COLOUR_KEYS = {
  customWindowBg: '--window-bg-color',
  customEditorBg: '--editor-bg-color',
  customTextColor: '--editor-text-color',
  customSelectionColor: '--selection-color',
  customUiTextColor: '--ui-text-color',
  customScrollbarColor: '--scrollbar-color',
};

const present = (v) => v !== undefined && v !== null && v !== '';

/** Each colour and font key that `values` holds, as its property (or removed for an empty value). */
export function applyCustomColors(values, root = document.documentElement) {
  for (const [key, prop] of Object.entries(COLOUR_KEYS)) {
    if (!(key in values)) continue;
    if (present(values[key])) root.style.setProperty(prop, String(values[key]));
    else root.style.removeProperty(prop);
  }
  if ('userFontFamily' in values) {
    const f = values.userFontFamily;
    if (present(f) && f !== 'default') root.style.setProperty('--user-font-family', JSON.stringify(String(f)));
    else root.style.removeProperty('--user-font-family');
  }
}

/** The glow's shadow for the stored values, or null when the glow is off. */
export function glowFor({ enableGlow, glowColor, glowRadius }) {
  if (enableGlow !== true) return null;
  const color = present(glowColor) ? String(glowColor) : 'rgba(0, 255, 65, 0.5)';
  const radius = Number(glowRadius) || 5;
  if (!isGlowColour(color)) console.log('Glow color parse failed, using simple shadow:', color);
  return glowShadow(color, radius, 2);
}

/** The glow shows only in light mode. */
export function applyGlow(values, body = document.body, root = document.documentElement) {
  const shadow = body.classList.contains('dark-mode') ? null : glowFor(values);
  if (shadow) {
    body.classList.add('custom-glow');
    console.log('Applying Glow:', shadow);
    root.style.setProperty('--custom-text-shadow', shadow);
  } else {
    body.classList.remove('custom-glow');
    root.style.removeProperty('--custom-text-shadow');
  }
}

export const setDarkMode = (on, body = document.body) => body.classList.toggle('dark-mode', on === true);
