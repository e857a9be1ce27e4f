// The colour settings of the form: settings key -> [text field, swatch].
export const COLOUR_FIELDS = {
  customTextColor: ['input-text-color', 'picker-text-color'],
  customWindowBg: ['input-window-bg', 'picker-window-bg'],
  customUiTextColor: ['input-ui-text-color', 'picker-ui-text-color'],
  customEditorBg: ['input-editor-bg', 'picker-editor-bg'],
  customSelectionColor: ['input-selection-color', 'picker-selection-color'],
  customScrollbarColor: ['input-scrollbar-color', 'picker-scrollbar-color'],
  customHeadingColor: ['input-heading-color', 'picker-heading-color'],
  glowColor: ['input-glow-color', 'picker-glow-color'],
};
