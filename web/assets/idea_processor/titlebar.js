// The title-bar buttons. While an editor or the node pane is open they do
// nothing. Buttons for parts of the board not in this build are disabled in
// the page itself and get no action here.
import { board } from './state.js';
import { createGroupAtCentre } from './board-ops.js';
import { resetView, resetZoom } from './canvas.js';
import { closeIdeaWindow, requestThemeToggle, toggleAlwaysOnTop, toggleBoardFullscreen } from './window-actions.js';
import { loadBoard, newBoard, saveBoardAs } from './files.js';
import { toggleOutlinePane, bindOutlineTree } from './outline.js';
import { bindTemplateMenu } from './templates.js';
import { bindExportMenu } from './exports.js';
import { dispatchBoardAi } from './ai-actions.js';

const BUTTONS = {
  'ip-new-file-button': newBoard,
  'ip-save-as-button': saveBoardAs,
  'ip-load-button': () => loadBoard(),
  'ip-toggle-outline-btn': toggleOutlinePane,
  'ip-create-group-button': createGroupAtCentre,
  'ip-fullscreen-btn': toggleBoardFullscreen,
  'ip-close-btn': closeIdeaWindow,
  'ip-theme-toggle-btn': requestThemeToggle,
  'ip-toggle-on-top-btn': toggleAlwaysOnTop,
  'ip-zoom-reset-btn': resetZoom,
  'ip-reset-window-btn': resetView,
};

const guarded = () => board.isEditing || board.isNodeEditorOpen;

export function bindTitleBarButtons() {
  for (const [id, action] of Object.entries(BUTTONS)) {
    document.getElementById(id)?.addEventListener('click', () => {
      if (!guarded()) action();
    });
  }
  // The AI button has no guard of its own: with the node pane open it completes the pane's text.
  document.getElementById('ip-ai-btn')?.addEventListener('click', () => dispatchBoardAi());
  bindExportMenu();
  bindTemplateMenu(guarded);
}

/** The outline button has the buttons' guard; the tree and its controls have none. */
export function bindOutlineControls() {
  bindOutlineTree();
}
