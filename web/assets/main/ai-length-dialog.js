// The Summary's number dialog: a modal field over the whole window.
import { isComposingKey } from './keys.js';
import { windowLayerShown } from '../shared/window-layer.js';

const el = (tag, props = {}) => Object.assign(document.createElement(tag), props);

/** A decimal whole number; full-width digits from an input method count too. */
export const readCount = (text) => parseInt(String(text).replace(/[０-９]/g, (d) => String.fromCharCode(d.charCodeAt(0) - 0xfee0)), 10);

/** Resolves to the number entered or null when cancelled. */
export function showDynamicInput(app, title, initialValue) {
  return new Promise((resolve) => {
    const backdrop = el('div', { className: 'dyn-input-backdrop window-layer' });
    const box = el('div', { className: 'dyn-input-box' });
    const heading = el('div', { className: 'dyn-input-title', textContent: title });
    // A text field for numbers: a number field drops what an input method
    // composes (full-width digits), so Japanese typing would give nothing.
    const input = el('input', { id: 'dynamic-num-input', type: 'text', inputMode: 'numeric', value: String(initialValue) });
    const cancel = el('button', { id: 'dyn-btn-cancel', textContent: 'Cancel' });
    const ok = el('button', { id: 'dyn-btn-ok', textContent: 'Run' });
    const buttons = el('div', { className: 'dyn-input-buttons' });
    buttons.append(cancel, ok);
    box.append(heading, input, buttons);
    backdrop.append(box);

    const finish = (value) => {
      backdrop.remove();
      windowLayerShown(false);
      resolve(value);
    };
    // Nothing readable in the field: the dialog stays for a number.
    const run = () => {
      const n = readCount(input.value);
      if (Number.isNaN(n)) input.focus();
      else finish(n);
    };
    ok.addEventListener('click', run);
    cancel.addEventListener('click', () => finish(null));
    input.addEventListener('keydown', (e) => {
      // Enter that confirms an input method's conversion is the method's.
      if (isComposingKey(e)) return;
      if (e.key === 'Enter') {
        e.preventDefault();
        run();
      } else if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        finish(null);
      }
    });
    document.body.append(backdrop);
    windowLayerShown(true);
    input.focus();
    input.select();
  });
}
