// One colour row: a swatch that opens a picker and the text field beside it.
import Picker from 'vanilla-picker';

/** Paints a swatch with a colour text; an empty text shows the field's placeholder. */
export function paintSwatch(swatch, text) {
  if (swatch) swatch.style.background = text || 'transparent';
}

export function attachColorPicker(swatch, input, popup) {
  if (!swatch || !input) return null;
  paintSwatch(swatch, input.value);
  const picker = new Picker({
    parent: swatch,
    popup,
    alpha: true,
    editor: true,
    color: input.value || '#000000',
    onChange: (c) => paintSwatch(swatch, c.rgbaString),
    onDone: (c) => {
      input.value = c.rgbaString;
      paintSwatch(swatch, c.rgbaString);
    },
    onClose: () => paintSwatch(swatch, input.value),
  });
  // The picker opens at the colour the field holds now, typed or applied.
  swatch.addEventListener('click', () => {
    try {
      if (input.value) picker.setColor(input.value, true);
    } catch {
      // text the picker cannot parse: it keeps its last colour
    }
  }, true);
  input.addEventListener('change', () => paintSwatch(swatch, input.value));
  return picker;
}
