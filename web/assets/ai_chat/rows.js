// The message list: one row per entry (avatar, its two buttons, sender and
// bubble). Only "user" and "assistant" become classes; a loaded log's other
// role texts are shown as AI entries and never reach markup or styles.
import { fillBubble } from './markdown.js';

const STYLED_ROLES = new Set(['user', 'assistant']);

const BUTTONS = {
  user: [
    ['edit', 'btn-edit', '編集'],
    ['delete', 'btn-delete', '削除'],
  ],
  other: [
    ['regenerate', 'btn-regenerate', '再生成'],
    ['copy', 'btn-copy', 'コピー'],
  ],
};

const el = (tag, className) => {
  const e = document.createElement(tag);
  if (className) e.className = className;
  return e;
};

/** The row of entry `index`; `view` gives the names, avatars and whether the page is busy. */
export function buildRow({ role, content }, index, view) {
  const isUser = role === 'user';
  const row = el('div', 'message-row');
  if (STYLED_ROLES.has(role)) row.classList.add(role);
  row.dataset.messageId = String(index);

  const avatar = el('div', 'avatar-container');
  const icon = el('img', 'message-icon');
  icon.alt = '';
  icon.src = isUser ? view.userAvatar : view.aiAvatar;
  const actions = el('div', 'message-actions');
  for (const [action, cls, title] of BUTTONS[isUser ? 'user' : 'other']) {
    const b = el('button', `action-btn ${cls}`);
    b.type = 'button';
    b.title = title;
    b.dataset.action = action;
    // Copy works while a reply streams; the others wait.
    b.disabled = view.busy && action !== 'copy';
    actions.append(b);
  }
  avatar.append(icon, actions);

  const body = el('div', 'message-content');
  const sender = el('div', 'message-sender');
  sender.textContent = isUser ? view.userName : view.aiName;
  const bubble = el('div', 'message-bubble');
  fillBubble(bubble, role, content);
  body.append(sender, bubble);

  row.append(avatar, body);
  return row;
}

export const rowAt = (list, index) => list.querySelector(`.message-row[data-message-id="${Number(index)}"]`);

/** Builds the row of one entry, in place of its old row or at the end; scrolls to the end. */
export function renderChatMessage(list, message, index, view) {
  const row = buildRow(message, index, view);
  const old = rowAt(list, index);
  if (old) old.replaceWith(row);
  else list.append(row);
  list.scrollTop = list.scrollHeight;
  return row;
}

export function renderAllMessages(list, messages, view) {
  list.replaceChildren();
  messages.forEach((m, i) => renderChatMessage(list, m, i, view));
}

/** A streamed update into the bubble of entry `index`; the row is built when it has none. */
export function updateReply(list, messages, index, view) {
  const bubble = rowAt(list, index)?.querySelector('.message-bubble');
  if (bubble) fillBubble(bubble, messages[index].role, messages[index].content);
  else renderChatMessage(list, messages[index], index, view);
  list.scrollTop = list.scrollHeight;
}
