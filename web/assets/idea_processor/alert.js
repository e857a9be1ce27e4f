// The board's alerts: a message box of the warning kind. A failure to show
// one is only logged, so a report never breaks the action that made it.
import * as dialog from '../shared/dialog.js';

export const alertUser = (text) =>
  dialog.message(String(text), { title: 'Idea Processor', kind: 'warning' }).catch((err) => console.error('Alert failed:', err));
