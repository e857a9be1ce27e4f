// Operations on the page's own window (or another, by label).
import { invoke } from './host.js';

const op = (name, args = {}) => invoke(`plugin:window|${name}`, args);

export const currentWindow = (label) => {
  const a = label ? { label } : {};
  return {
    show: () => op('show', a),
    hide: () => op('hide', a),
    close: () => op('close', a),
    minimize: () => op('minimize', a),
    toggleMaximize: () => op('toggle_maximize', a),
    internalToggleMaximize: () => op('internal_toggle_maximize', a),
    unminimize: () => op('unminimize', a),
    setFocus: () => op('set_focus', a),
    setAlwaysOnTop: (value) => op('set_always_on_top', { ...a, value }),
    setFullscreen: (value) => op('set_fullscreen', { ...a, value }),
    composite: () => op('composite', a),
    isFullscreen: () => op('is_fullscreen', a),
    isVisible: () => op('is_visible', a),
    isMaximized: () => op('is_maximized', a),
    isMinimized: () => op('is_minimized', a),
    isFocused: () => op('is_focused', a),
    outerPosition: () => op('outer_position', a),
    outerSize: () => op('outer_size', a),
    startDragging: () => op('start_dragging', a),
    setTitle: (value) => op('set_title', { ...a, value }),
  };
};
