// The chat window's keys, as a table from a key event to an action name.
// No page here, so the table can be tested on plain objects.

/** A key that belongs to an input method's composition (its Enter confirms a conversion). */
export const isComposingKey = (e) => e.isComposing === true || e.keyCode === 229;

/**
 * The page action of a key-down on the page, or null for keys that reach the
 * page and the web view as usual. 'swallow' suppresses the web view's own
 * find, print and reload.
 */
export function chatKeyAction(e, { isMac = false } = {}) {
  if (isComposingKey(e)) return null;
  const ctrl = e.ctrlKey || e.metaKey;
  const k = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  if (e.key === 'F11' && !isMac) return 'toggleMaximize';
  if (e.key === 'F2') return 'openSettings';
  if (isMac && e.ctrlKey && e.metaKey && k === 'f') return 'toggleMaximize';
  if (!ctrl) return null;
  if (e.shiftKey) {
    if (k === 'c') return 'clearChat';
    if (k === 'a') return 'closeWindow';
    if (k === 'r') return 'swallow';
    return null;
  }
  switch (k) {
    case 't':
      return 'toggleTheme';
    case 's':
      return 'saveLog';
    case 'o':
      return 'openLog';
    case 'f':
    case 'p':
    case 'r':
      return 'swallow';
    default:
      return null;
  }
}

/** Whether a key-down in the input submits the message: Ctrl/Cmd+Enter, never during composition. */
export const submitsMessage = (e) => e.key === 'Enter' && (e.ctrlKey || e.metaKey) && !isComposingKey(e);
