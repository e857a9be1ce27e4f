// The settings keys the board reads, each with the board's own fallback, in
// one place. Reads go through the shared store handle opened at start.
import { DEFAULT_GLOW_COLOR, DEFAULT_GLOW_RADIUS } from './palette.js';

export const SETTINGS_FILE = '.settings.dat';

// The colour keys in the order start-up and settings changes apply them,
// with the custom property each one sets.
export const COLOUR_KEYS = [
  ['customWindowBg', '--window-bg-color'],
  ['customEditorBg', '--editor-bg-color'],
  ['customTextColor', '--editor-text-color'],
  ['customSelectionColor', '--editor-selection-color'],
  ['customHeadingColor', '--heading-color'],
  ['customScrollbarColor', '--scrollbar-color'],
];

/** The glow keys: missing enable is off, a missing or empty colour and a missing or 0 radius take the defaults. */
export async function readGlow(store) {
  const [enable, colour, radius] = await Promise.all([store.get('enableGlow'), store.get('glowColor'), store.get('glowRadius')]);
  return {
    enabled: enable === true,
    colour: typeof colour === 'string' && colour !== '' ? colour : DEFAULT_GLOW_COLOR,
    radius: Number(radius) || DEFAULT_GLOW_RADIUS,
  };
}

export const readOverlayText = async (store) => (await store.get('showAiThinkingOverlay')) !== false;
