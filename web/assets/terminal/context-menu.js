// The page's right-click menu: copy the selection, paste through the
// emulator (so bracketed paste applies when the shell asked for it), close.
import { Menu } from '../shared/menu.js';
import { readText, writeText } from '../shared/clipboard.js';

export function installContextMenu(term, closeWindow) {
  document.addEventListener('contextmenu', async (e) => {
    e.preventDefault();
    const selection = term.getSelection();
    const menu = await Menu.new({
      items: [
        { text: 'コピー', enabled: selection !== '', action: () => writeText(selection) },
        {
          text: '貼り付け',
          action: async () => {
            const text = await readText().catch(() => '');
            if (typeof text === 'string' && text !== '') term.paste(text);
          },
        },
        { item: 'Separator' },
        { text: 'ウィンドウを閉じる', action: () => closeWindow() },
      ],
    });
    await menu.popup();
  });
}
