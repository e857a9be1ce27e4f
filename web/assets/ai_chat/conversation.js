// The conversation on the page: sending, the streamed reply, and the entry
// buttons (edit, delete, regenerate, copy). One reply at a time; a reply
// whose conversation was cleared or replaced is dropped, not written into
// whatever entry now sits at its place.
import { ask } from '../shared/dialog.js';
import { writeText } from '../shared/clipboard.js';
import { PLACEHOLDER, applyReply, cutBefore, editedText, historyToSend, isPlaceholder, regenerateFrom } from './history.js';
import { renderAllMessages, renderChatMessage, rowAt, updateReply } from './rows.js';
import { showToast } from './toast.js';

export const view = (page) => ({ ...page.identity, busy: page.isChatBusy });

export function renderAll(page) {
  renderAllMessages(page.el.log, page.chatMessages, view(page));
}

const render = (page, i) => renderChatMessage(page.el.log, page.chatMessages[i], i, view(page));

export function setChatBusy(page, busy) {
  page.isChatBusy = busy;
  page.el.send.disabled = busy;
  page.el.input.disabled = busy;
  for (const b of page.el.log.querySelectorAll('.action-btn')) b.disabled = busy && b.dataset.action !== 'copy';
  // The disabled input lost the focus; give it back unless the user went elsewhere.
  if (!busy && (!document.activeElement || document.activeElement === document.body)) page.el.input.focus();
}

/** The client's update callback: lands in the reply of the turn in progress. */
export function onStreamUpdate(page, text, done) {
  if (!page.turn) return;
  const i = applyReply(page.chatMessages, text);
  updateReply(page.el.log, page.chatMessages, i, view(page));
  if (done) {
    page.turn.answered = true;
    page.turn = null;
    setChatBusy(page, false);
  }
}

/** Asks for the reply to the list as it stands (its placeholder already appended). */
async function askForReply(page) {
  const turn = { controller: new AbortController(), answered: false };
  page.turn = turn;
  try {
    await page.client.sendMessage(historyToSend(page.chatMessages), { signal: turn.controller.signal });
  } finally {
    // A send that never answered (nothing to send, or an unexpected failure) must not leave the page busy.
    if (page.turn === turn && !turn.answered) {
      page.turn = null;
      if (isPlaceholder(page.chatMessages.at(-1))) {
        page.chatMessages.pop();
        rowAt(page.el.log, page.chatMessages.length)?.remove();
      }
      setChatBusy(page, false);
    }
  }
}

/** Ends the reply in progress without a word: the conversation it belonged to is gone. */
export function dropReply(page) {
  if (!page.turn) return;
  page.turn.controller.abort();
  page.turn = null;
  setChatBusy(page, false);
}

function appendEntry(page, role, content) {
  page.chatMessages.push({ role, content });
  render(page, page.chatMessages.length - 1);
}

export async function sendChatMessage(page, text) {
  setChatBusy(page, true);
  appendEntry(page, 'user', text);
  page.el.input.value = '';
  page.fitInput();
  appendEntry(page, 'assistant', PLACEHOLDER);
  await askForReply(page);
}

export async function submitInput(page) {
  const text = page.el.input.value.trim();
  if (text === '' || page.isChatBusy) return;
  await sendChatMessage(page, text);
}

export function editMsg(page, i) {
  if (page.isChatBusy) return;
  const row = rowAt(page.el.log, i);
  const bubble = row?.querySelector('.message-bubble');
  if (!bubble || row.querySelector('.edit-box')) return;
  const box = document.createElement('div');
  box.className = 'edit-box';
  const area = document.createElement('textarea');
  area.className = 'cyber-text';
  area.rows = 3;
  area.value = page.chatMessages[i].content;
  const buttons = document.createElement('div');
  buttons.className = 'edit-buttons';
  const cancel = document.createElement('button');
  cancel.type = 'button';
  cancel.className = 'cyber-button edit-cancel';
  cancel.textContent = 'Cancel';
  const ok = document.createElement('button');
  ok.type = 'button';
  ok.className = 'cyber-button edit-ok';
  ok.textContent = 'OK';
  buttons.append(cancel, ok);
  box.append(area, buttons);
  bubble.hidden = true;
  bubble.after(box);
  area.focus();
  const close = () => {
    bubble.hidden = false;
    box.remove();
  };
  cancel.addEventListener('click', close);
  ok.addEventListener('click', () => {
    const text = editedText(page.chatMessages[i]?.content, area.value);
    if (text === null || page.isChatBusy) {
      close();
      return;
    }
    page.chatMessages = cutBefore(page.chatMessages, i);
    renderAll(page);
    sendChatMessage(page, text).catch((e) => console.error('Edit failed:', e));
  });
}

export async function deleteMsg(page, i) {
  if (page.isChatBusy) return;
  const yes = await ask('Delete this message and all following?', { title: 'Confirm Deletion', kind: 'warning' });
  if (!yes || page.isChatBusy) return;
  page.chatMessages = cutBefore(page.chatMessages, i);
  renderAll(page);
}

export async function regenMsg(page, i) {
  if (page.isChatBusy) return;
  // With no user entry right before it there is nothing to ask again: left as it is.
  const kept = regenerateFrom(page.chatMessages, i);
  if (!kept) return;
  page.chatMessages = kept;
  renderAll(page);
  setChatBusy(page, true);
  appendEntry(page, 'assistant', PLACEHOLDER);
  await askForReply(page);
}

export async function copyMsg(page, i) {
  const m = page.chatMessages[i];
  if (!m) return;
  await writeText(m.content);
  showToast(page.el.toasts, 'Copied!');
}
