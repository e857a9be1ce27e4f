// Where the Writing AI actions plug in. The AI client replaces these bodies;
// the rest of the page calls only the names below and reads the busy state
// (`isAiProcessing` in the state, `aiAbortController`) from the page.
const notYet = (name) => console.warn(`${name}: the AI actions are not available in this build`);

export function initMainAiSelector(app) {
  const wrapper = document.querySelector('#main-ai-selector-container .custom-select-wrapper');
  const display = document.getElementById('main-ai-display');
  const options = document.getElementById('main-ai-options');
  if (!wrapper || !display || !options) return;
  display.addEventListener('click', () => wrapper.classList.toggle('open'));
  options.addEventListener('click', (e) => {
    const opt = e.target instanceof Element ? e.target.closest('.custom-option') : null;
    if (!opt) return;
    app.state.mainAiApi = opt.dataset.value;
    display.textContent = opt.textContent;
    wrapper.classList.remove('open');
  });
}
export function updateAiThinkingStyle(app) {
  document.body.classList.toggle('hide-ai-overlay', !app.state.showAiThinkingOverlay);
}
export function setAiLoading(app, on, mode = '') {
  app.state.aiThinkingMode = on ? mode : '';
  let overlay = document.getElementById('ai-loading-overlay');
  if (!on) {
    overlay?.remove();
    return;
  }
  if (!overlay) {
    overlay = document.createElement('div');
    overlay.id = 'ai-loading-overlay';
    const label = document.createElement('div');
    label.className = 'ai-loading-text';
    overlay.append(label);
    for (const ev of ['pointerdown', 'click', 'dblclick', 'wheel', 'contextmenu'])
      overlay.addEventListener(ev, (e) => { e.preventDefault(); e.stopPropagation(); });
    document.getElementById('app-container').append(overlay);
  }
  overlay.firstChild.textContent = mode;
}
export function abortAiProcessing(app) {
  app.aiAbortController?.abort();
}
export function runAiEdit(app, kind) {
  notYet(`runAiEdit(${kind})`);
}
export function runAiCompletion(app) {
  notYet('runAiCompletion');
}
export function runAiMissingLink(app) {
  notYet('runAiMissingLink');
}
export function importGeminiLog(app) {
  notYet('importGeminiLog');
}
