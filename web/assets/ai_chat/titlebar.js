// The title bar: the provider selector at the left, the six buttons at the
// right, and the window's native context menu.
import { Menu } from '../shared/menu.js';
import { providerLabel } from './chat-settings.js';

export function setProviderText(page, apiType) {
  page.el.selectorText.textContent = providerLabel(apiType);
}

/** `choose(value, text)` runs when the user picks a provider. */
export function wireProviderSelector(page, choose) {
  const { selectorTrigger: trigger, selectorOptions: list } = page.el;
  trigger.addEventListener('click', (e) => {
    e.stopPropagation();
    list.classList.toggle('open');
  });
  document.addEventListener('click', () => list.classList.remove('open'));
  for (const item of list.querySelectorAll('.custom-option')) {
    item.addEventListener('click', (e) => {
      e.stopPropagation();
      Promise.resolve(choose(item.dataset.value, item.textContent))
        .catch((err) => console.error('Provider switch failed:', err))
        .finally(() => list.classList.remove('open'));
    });
  }
}

/** `actions`: id -> function, for the six buttons. */
export function wireTitleButtons(actions) {
  for (const [id, run] of Object.entries(actions)) {
    document.getElementById(id)?.addEventListener('click', () => Promise.resolve(run()).catch((e) => console.error(`#${id}:`, e)));
  }
}

/** Replaces the page's own context menu by the window's native one. */
export function wireContextMenu(actions) {
  const run = (fn) => () => Promise.resolve(fn()).catch((e) => console.error('Menu action failed:', e));
  const sep = { item: 'Separator' };
  document.addEventListener('contextmenu', async (e) => {
    e.preventDefault();
    const menu = await Menu.new({
      items: [
        { text: 'New Chat (Clear)', action: run(actions.clearChat) },
        sep,
        { text: 'Load Log...', action: run(actions.openLog) },
        { text: 'Save Log...', action: run(actions.saveLog) },
        sep,
        { text: 'Send to Editor', action: run(actions.sendToEditor) },
        sep,
        { item: 'Copy' },
        { item: 'Paste' },
        sep,
        { text: 'Close Window', action: run(actions.closeWindow) },
      ],
    });
    await menu.popup({ x: e.clientX, y: e.clientY });
  });
}
