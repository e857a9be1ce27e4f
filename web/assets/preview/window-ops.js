// Fullscreen, pin and close of the preview's own window.
import { invoke } from '../shared/host.js';
import { currentWindow } from '../shared/window.js';
import { showPinned } from '../shared/pin.js';
import { isMac, toggleFullscreenFlag, togglePinFlag } from './state.js';

export async function toggleFullscreen(page) {
  const on = toggleFullscreenFlag(page.state);
  // The corners follow the flag whatever the window did.
  if (!isMac(page.state)) page.el.wrapper.style.borderRadius = on ? '0px' : '6px';
  await invoke('set_simple_fullscreen', { enable: on }).catch(() => {});
}

export async function closePreview() {
  const w = currentWindow();
  if (await w.isFullscreen().catch(() => false)) await w.setFullscreen(false).catch(() => {});
  await w.close().catch(() => {});
}

export async function togglePin(page) {
  await showPinned(page.el.pin, togglePinFlag(page.state));
}
