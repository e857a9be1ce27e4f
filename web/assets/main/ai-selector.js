// The provider selector at the top of the sidebar: a button and its list.
// The choice is stored at once and put back at the next start.
export function initMainAiSelector(app, { restoreDelayMs = 100 } = {}) {
  console.log('Initializing Main AI Selector...');
  try {
    const display = document.getElementById('main-ai-display');
    const options = document.getElementById('main-ai-options');
    if (!display || !options) {
      console.error('Error: Custom dropdown elements not found in HTML.');
      return;
    }
    console.log('Elements found. Setting up listeners...');
    display.addEventListener('click', (e) => {
      e.stopPropagation();
      options.classList.toggle('open');
    });
    document.addEventListener('click', () => options.classList.remove('open'));
    // The open list also closes on Escape; while busy Escape belongs to the abort.
    document.addEventListener('keydown', (e) => {
      if (e.key === 'Escape' && options.classList.contains('open') && !app.state.isAiProcessing) options.classList.remove('open');
    });
    for (const opt of options.querySelectorAll('.custom-option')) {
      opt.addEventListener('click', (e) => {
        e.stopPropagation();
        const value = opt.dataset.value ?? '';
        const text = opt.textContent ?? '';
        if (!value || !text) return;
        app.state.mainAiApi = value;
        display.textContent = text;
        options.classList.remove('open');
        storeChoice(app, value);
      });
    }
    setTimeout(() => restore(app, display, options), restoreDelayMs);
  } catch (e) {
    console.error('Fatal Error inside initMainAiSelector:', e);
  }
}

async function storeChoice(app, value) {
  try {
    await app.storeReady;
    await app.store.set('mainAiApi', value);
    await app.store.save();
  } catch (e) {
    console.error('Store save failed:', e);
  }
}

async function restore(app, display, options) {
  try {
    // The store opens just after the selector is set up.
    await app.storeReady;
    const stored = await app.store.get('mainAiApi');
    if (typeof stored !== 'string' || stored === '') return;
    app.state.mainAiApi = stored;
    const entry = [...options.querySelectorAll('.custom-option')].find((o) => o.dataset.value === stored);
    if (entry) display.textContent = entry.textContent;
  } catch (e) {
    console.error('Store get failed:', e);
  }
}
