// The built-in colour themes and the rules that turn a theme into settings.
import { SETTINGS } from '../shared/settings-schema.js';

export const SYSTEM_THEMES = [
  {
    id: 'default', name: 'Default (White)',
    theme: { textColor: '#1e1e1e', uiColor: '#1e1e1e', editorBg: 'rgba(0,0,0,0)', windowBg: '#eeeeee', selection: 'rgba(100, 150, 250, 0.3)', heading: '#005cc5', scrollbar: 'rgba(0, 0, 0, 0.2)', enableGlow: false, glowColor: 'rgba(0, 255, 65, 0.5)', glowRadius: 1, bgImage: 'nothing' },
  },
  {
    id: 'paper', name: 'Paper (Sepia)',
    theme: { textColor: '#3b3b3b', uiColor: '#5a4632', editorBg: 'rgba(0,0,0,0)', windowBg: '#f4ecd8', selection: 'rgba(140, 100, 50, 0.2)', heading: '#8b4513', scrollbar: 'rgba(90, 70, 50, 0.2)', enableGlow: false, glowColor: 'rgba(0, 255, 65, 0.5)', glowRadius: 1, bgImage: 'nothing' },
  },
  {
    id: 'cyber', name: 'Cyber (Matrix Green)',
    theme: { textColor: '#00ff41', uiColor: '#00ff41', editorBg: 'rgba(0, 0, 0, 0)', windowBg: 'rgba(0, 0, 0, 0.8)', selection: 'rgba(0, 255, 65, 0.3)', heading: '#00ff41', scrollbar: 'rgba(0, 255, 65, 0.2)', enableGlow: true, glowColor: 'rgba(0, 255, 0, 0.5)', glowRadius: 2, bgImage: 'nothing' },
  },
  {
    id: 'tokyo', name: 'Tokyo Night',
    theme: { textColor: '#a9b1d6', uiColor: '#7aa2f7', editorBg: 'rgba(0, 0, 0, 0)', windowBg: 'rgba(26, 27, 38, 1)', selection: 'rgba(81, 92, 126, 0.4)', heading: '#bb9af7', scrollbar: 'rgba(122, 162, 247, 0.3)', enableGlow: false, glowColor: 'rgba(0, 50, 255, 0.5)', glowRadius: 5, bgImage: 'nothing' },
  },
  {
    id: 'depth', name: 'Glowing Depth',
    theme: { textColor: '#8ab2f8', uiColor: '#7aa2f7', editorBg: 'rgba(0, 0, 0, 0)', windowBg: 'rgba(16, 17, 28, 0.85)', selection: 'rgba(81, 92, 126, 0.4)', heading: 'rgba(247,144,246,1)', scrollbar: 'rgba(122, 162, 247, 0.3)', enableGlow: true, glowColor: 'rgba(50, 100, 255, 0.8)', glowRadius: 5, bgImage: 'nothing' },
  },
];

export const systemTheme = (id) => SYSTEM_THEMES.find((t) => t.id === id)?.theme;

// member -> settings key; a member the theme lacks takes the key's theme default.
const MEMBERS = {
  textColor: 'customTextColor',
  uiColor: 'customUiTextColor',
  editorBg: 'customEditorBg',
  windowBg: 'customWindowBg',
  selection: 'customSelectionColor',
  heading: 'customHeadingColor',
  scrollbar: 'customScrollbarColor',
  enableGlow: 'enableGlow',
  glowColor: 'glowColor',
  glowRadius: 'glowRadius',
  bgImage: 'userBackgroundImagePath',
};

// Only these two keep an empty string or false as given; the texts fall back when empty too.
const NULL_ONLY = new Set(['enableGlow', 'glowRadius']);

/** The eleven settings a theme stores, fallbacks applied, in the order they are stored. */
export function themeSettings(theme) {
  const t = theme && typeof theme === 'object' ? theme : {};
  const out = {};
  for (const [member, key] of Object.entries(MEMBERS)) {
    const v = t[member];
    const missing = v === undefined || v === null || (!NULL_ONLY.has(member) && v === '');
    out[key] = missing ? SETTINGS[key].theme : v;
  }
  out.enableGlow = !!out.enableGlow;
  const r = parseInt(out.glowRadius, 10);
  out.glowRadius = Number.isNaN(r) ? SETTINGS.glowRadius.theme : r;
  return out;
}

/** A theme from the form's values; `storedBg` is the stored background key (undefined when not set). */
export function themeFromForm(form, storedBg) {
  const theme = Object.fromEntries(Object.entries(MEMBERS).map(([member, key]) => [member, form[key]]));
  theme.enableGlow = !!form.enableGlow;
  theme.glowRadius = parseInt(form.glowRadius, 10) || SETTINGS.glowRadius.theme;
  theme.bgImage = storedBg === undefined || storedBg === null || storedBg === '' ? SETTINGS.userBackgroundImagePath.theme : storedBg;
  return theme;
}
