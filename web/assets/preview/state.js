// The preview page's state: plain data that lives as long as the window.
export function createState(osType = 'linux') {
  return {
    // The text of the last update that carried one; the exports start from it.
    lastText: '',
    hasText: false,
    // What the page last asked for; never compared with the real window.
    isFullscreen: false,
    isPinned: false,
    osType,
    // The EPUB dialog's fields keep their values while the window lives.
    epub: { title: '', author: 'Author', cover: '' },
  };
}

export const isMac = (state) => state.osType === 'macos';

export function takeText(state, text) {
  state.lastText = text;
  state.hasText = true;
}

export const toggleFullscreenFlag = (state) => (state.isFullscreen = !state.isFullscreen);
export const togglePinFlag = (state) => (state.isPinned = !state.isPinned);
