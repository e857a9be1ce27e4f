// The key list: a fixed table; F1 closes it.
import '../shared/frame.css';
import './shortcut.css';
import { osType } from '../shared/host.js';
import { currentWindow } from '../shared/window.js';

if (osType() === 'macos') document.body.classList.add('is-mac');

document.addEventListener('keydown', (e) => {
  const key = e.key.toLowerCase();
  if (e.key === 'F1') {
    e.preventDefault();
    e.stopPropagation();
    currentWindow().close();
    return;
  }
  const ctrl = e.ctrlKey || e.metaKey;
  // The web view's own find, print and reload.
  if (ctrl && ((!e.shiftKey && (key === 'f' || key === 'p')) || key === 'r')) e.preventDefault();
});

document.addEventListener('contextmenu', (e) => e.preventDefault());
