// The instruction dialog of alchemy and missing link: a field with the last
// instruction, Run or Enter gives its text, Cancel or Escape gives nothing.
// Its keys stay inside it, so the board's own keys rest while it is open.
import { boardPalette } from './palette.js';
import { windowLayerShown } from '../shared/window-layer.js';

const el = (tag, props = {}) => Object.assign(document.createElement(tag), props);

/** Resolves to the text run (possibly empty) or to null when cancelled. */
export function askInstruction(title, initial) {
  return new Promise((resolve) => {
    const layer = el('div', { className: 'ip-instruction-layer window-layer' });
    layer.style.setProperty('--ip-dialog-text', boardPalette().text);
    const box = el('div', { className: 'ip-instruction-box' });
    const heading = el('div', { className: 'ip-instruction-title', textContent: title });
    const field = el('input', { id: 'dynamic-str-input', type: 'text' });
    field.value = initial;
    const buttons = el('div', { className: 'ip-instruction-buttons' });
    const cancel = el('button', { id: 'dyn-btn-cancel', type: 'button', textContent: 'Cancel' });
    const ok = el('button', { id: 'dyn-btn-ok', type: 'button', textContent: 'Run' });
    buttons.append(cancel, ok);
    box.append(heading, field, buttons);
    layer.append(box);
    const finish = (value) => {
      layer.remove();
      windowLayerShown(false);
      resolve(value);
    };
    ok.addEventListener('click', () => finish(field.value));
    cancel.addEventListener('click', () => finish(null));
    layer.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.isComposing || e.keyCode === 229) return;
      if (e.key === 'Enter') {
        e.preventDefault();
        finish(field.value);
      } else if (e.key === 'Escape') {
        e.preventDefault();
        finish(null);
      }
    });
    // Pointer input on the dim layer stays there and does nothing.
    for (const type of ['mousedown', 'click', 'dblclick', 'wheel', 'contextmenu']) layer.addEventListener(type, (e) => e.stopPropagation());
    document.body.append(layer);
    windowLayerShown(true);
    field.focus();
    field.select();
  });
}
