// The window's own actions: the dark-mode request, fullscreen, the pin, and
// the close procedure that asks before an unsaved board is dropped.
import { emit, invoke } from '../shared/host.js';
import { ask } from '../shared/dialog.js';
import { currentWindow } from '../shared/window.js';
import { board, setBoardFullscreen, setPinned } from './state.js';
import { allGroups, allLinks, allNodes } from './model.js';
import { saveBoard, saveBoardAs } from './files.js';

const $ = (id) => document.getElementById(id);

/** The main window owns dark mode: the board only asks for the switch. */
export const requestThemeToggle = () => emit('subwindow-toggle-theme', null).catch(() => {});

export async function toggleBoardFullscreen() {
  setBoardFullscreen(!board.isBoardFullscreen);
  await invoke('set_simple_fullscreen', { enable: board.isBoardFullscreen }).catch((e) => console.error(e));
  if (board.osType !== 'macos') $('ip-wrapper').style.borderRadius = board.isBoardFullscreen ? '0px' : '6px';
}

export async function toggleAlwaysOnTop() {
  setPinned(!board.isPinned);
  await currentWindow().setAlwaysOnTop(board.isPinned);
  const btn = $('ip-toggle-on-top-btn');
  btn.classList.toggle('active', board.isPinned);
  btn.title = board.isPinned ? '固定を解除' : '最前面に固定';
}

const isBoardEmpty = () => allNodes().length === 0 && allGroups().length === 0 && allLinks().length === 0;

async function leaveFullscreenAndClose() {
  const w = currentWindow();
  if (await w.isFullscreen().catch(() => false)) await w.setFullscreen(false);
  await w.close();
}

let closing = false;

/** The board's close: an untitled board with content is asked about first. */
export async function closeIdeaWindow() {
  if (closing) return;
  closing = true;
  try {
    if (!board.boardFilePath && !isBoardEmpty()) {
      const save = await ask('無題のファイルに変更があります。保存して閉じますか？\n（「いいえ」を選ぶと変更は破棄されます）', {
        title: '保存確認',
        kind: 'warning',
        okLabel: '保存する',
        cancelLabel: '保存しない（破棄）',
      });
      if (save) {
        await saveBoardAs();
        // Dialog dismissed or the save failed: the window stays open.
        if (!board.boardFilePath) return;
      }
    } else if (board.boardFilePath && board.isBoardChanged) {
      // Also when it fails, after its message.
      await saveBoard(false);
    }
    await leaveFullscreenAndClose();
  } finally {
    closing = false;
  }
}
