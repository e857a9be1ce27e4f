// Page member of the window-geometry facility: host.windowState.
(host) => {
  host.windowState = Object.freeze({
    saveWindowState: () => host.invoke('plugin:window-state|save_window_state', {}),
    restoreStateCurrent: () => host.invoke('plugin:window-state|restore_state', {}),
    filename: () => host.invoke('plugin:window-state|filename', {}),
  });
}
