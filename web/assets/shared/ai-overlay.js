// The full-window busy overlay of a page's AI task ("ai-loading-overlay"):
// it takes every pointer input while it is up. With the text shown it dims
// and blurs the page and names the task; without, it is clear but still
// blocks the mouse. Keys are the page's business, held back by its busy flag.
const SWALLOWED = ['contextmenu', 'mousedown', 'mouseup', 'click', 'dblclick', 'auxclick', 'wheel'];

export function setThinkingStyle(shown) {
  const root = document.documentElement.style;
  root.setProperty('--ai-thinking-bg', shown ? 'rgba(0, 0, 0, 0.5)' : 'transparent');
  root.setProperty('--ai-thinking-blur', shown ? 'blur(2px)' : 'none');
}

const line = (text) => {
  const el = document.createElement('div');
  el.className = 'loading-text';
  el.textContent = text;
  return el;
};

/** Removes any overlay; with `on`, puts up a new one. `extraEvents`: further pointer events to swallow. */
export function setAiOverlay(on, { shown = true, heading = '', mode = '', extraEvents = [] } = {}) {
  for (const el of document.querySelectorAll('#ai-loading-overlay')) el.remove();
  if (!on) return null;
  setThinkingStyle(shown);
  const overlay = document.createElement('div');
  overlay.id = 'ai-loading-overlay';
  overlay.className = 'loading-overlay';
  if (shown) {
    const spinner = document.createElement('div');
    spinner.className = 'spinner';
    overlay.append(spinner, line(heading), line(`Mode: ${mode}`));
  }
  const swallow = (e) => {
    e.preventDefault();
    e.stopPropagation();
  };
  for (const type of [...SWALLOWED, ...extraEvents]) overlay.addEventListener(type, swallow, { capture: true, passive: false });
  document.body.append(overlay);
  return overlay;
}
