// The always-on-top pin of a window's title bar: the button shows the state,
// the window follows it.
import { currentWindow } from './window.js';

export async function showPinned(button, pinned) {
  button.classList.toggle('active', pinned);
  button.title = pinned ? '固定を解除' : '最前面に固定';
  await currentWindow().setAlwaysOnTop(pinned).catch(() => {});
}
