// The provider selector under the title-bar buttons. Any stored value other
// than the three goes to the local server, so the selector shows it as that.
import { board } from './state.js';

const KNOWN = new Set(['gemini', 'groq', 'local']);
const ai = { provider: 'gemini' };

export const aiProvider = () => ai.provider;

/** The provider a stored `ipAiApi` means. */
export const providerOf = (stored) => (typeof stored !== 'string' || stored === '' ? 'gemini' : KNOWN.has(stored) ? stored : 'local');

export async function initAiSelector() {
  const display = document.getElementById('ip-ai-display');
  const options = document.getElementById('ip-ai-options');
  if (!display || !options) return;
  display.addEventListener('click', (e) => {
    e.stopPropagation();
    if (!board.isAiBusy) options.classList.toggle('open');
  });
  document.addEventListener('click', () => options.classList.remove('open'));
  for (const opt of options.querySelectorAll('.custom-option')) {
    opt.addEventListener('click', async (e) => {
      e.stopPropagation();
      ai.provider = opt.dataset.value;
      display.textContent = opt.textContent;
      options.classList.remove('open');
      try {
        await board.store.set('ipAiApi', ai.provider);
        await board.store.save();
      } catch (err) {
        console.error('Store save failed:', err);
      }
    });
  }
  const stored = board.store ? await board.store.get('ipAiApi') : undefined;
  ai.provider = providerOf(stored);
  const entry = [...options.querySelectorAll('.custom-option')].find((o) => o.dataset.value === ai.provider);
  if (entry) display.textContent = entry.textContent;
}
