// The busy overlay of the AI actions: it covers the window and takes every
// pointer input while it is up. Keys are held back by the busy flag, not here.
const SWALLOWED = ['contextmenu', 'mousedown', 'mouseup', 'click', 'dblclick', 'auxclick', 'wheel'];

export function updateAiThinkingStyle(app) {
  const root = document.documentElement.style;
  const shown = app.state.showAiThinkingOverlay;
  root.setProperty('--ai-thinking-bg', shown ? 'rgba(0, 0, 0, 0.5)' : 'transparent');
  root.setProperty('--ai-thinking-blur', shown ? 'blur(2px)' : 'none');
}

const line = (text) => {
  const el = document.createElement('div');
  el.className = 'loading-text';
  el.textContent = text;
  return el;
};

export function setAiLoading(app, on) {
  for (const el of document.querySelectorAll('#ai-loading-overlay')) el.remove();
  if (!on) return;
  updateAiThinkingStyle(app);
  const overlay = document.createElement('div');
  overlay.id = 'ai-loading-overlay';
  overlay.className = 'loading-overlay';
  if (app.state.showAiThinkingOverlay) {
    const spinner = document.createElement('div');
    spinner.className = 'spinner';
    overlay.append(spinner, line('AI is writing...'), line(`Mode: ${app.state.aiThinkingMode}`));
  }
  const swallow = (e) => {
    e.preventDefault();
    e.stopPropagation();
  };
  for (const type of SWALLOWED) overlay.addEventListener(type, swallow, { passive: false });
  document.body.append(overlay);
}
