// Chat logs on disk: save, save as, open, clear, the reopening at start and
// Send to Editor. Loading gives plain entries; the rows show them as every
// entry is shown.
import { ask, open, save } from '../shared/dialog.js';
import { writeTextFile } from '../shared/fs.js';
import { convertFileSrc, emit } from '../shared/host.js';
import { chatLogText, editorText, loadErrorToast, readChatLog } from './chat-log.js';
import { dropReply, renderAll } from './conversation.js';
import { showToast } from './toast.js';

export const LAST_LOG_KEY = 'lastAiChatSessionPath';

async function remember(page, path) {
  if (!page.store) return;
  await page.store.set(LAST_LOG_KEY, path);
  await page.store.save();
}

/** Loads the log at `path` into the window; a failure leaves the conversation as it was. */
export async function chatLogLoader(page, path) {
  try {
    const res = await fetch(convertFileSrc(path));
    if (!res.ok) throw new Error(`Failed to fetch log file: ${res.statusText}`);
    const data = JSON.parse(new TextDecoder('utf-8').decode(await res.arrayBuffer()));
    const { format, messages } = readChatLog(data);
    console.log(`Format: ${format}`);
    if (messages.length === 0) throw new Error('Log parsed but no messages found.');
    dropReply(page);
    page.chatMessages = messages;
    page.currentLogPath = path;
    renderAll(page);
    if (document.activeElement && document.activeElement !== document.body) showToast(page.el.toasts, 'Loaded!');
    await remember(page, path);
  } catch (e) {
    console.error('Load failed:', e);
    showToast(page.el.toasts, loadErrorToast(e));
  }
}

export async function saveChatLog(page) {
  if (!page.currentLogPath) return saveChatLogAs(page);
  try {
    await writeTextFile(page.currentLogPath, chatLogText(page.chatMessages));
  } catch (e) {
    window.alert(`Save failed: ${e}`);
    return;
  }
  showToast(page.el.toasts, 'Saved!');
  await remember(page, page.currentLogPath);
}

export async function saveChatLogAs(page) {
  const path = await save({ filters: [{ name: 'Calvenor Log', extensions: ['json'] }] });
  if (typeof path !== 'string' || path === '') return;
  page.currentLogPath = path;
  await saveChatLog(page);
}

export async function openChatLog(page) {
  const path = await open({ multiple: false, filters: [{ name: 'JSON', extensions: ['json'] }] });
  if (typeof path !== 'string' || path === '') return;
  await chatLogLoader(page, path);
}

export async function clearChatLog(page) {
  const yes = await ask('現在のチャットログをすべて消去しますか？', { title: 'Calvenor AI', kind: 'warning' });
  if (!yes) return;
  dropReply(page);
  page.chatMessages = [];
  page.el.log.replaceChildren();
  page.currentLogPath = null;
  await remember(page, null);
}

export async function sendChatToEditor(page) {
  if (page.chatMessages.length === 0) return;
  const content = editorText(page.chatMessages, page.identity);
  await emit('request-new-tab', { title: `AI_Log_${Date.now()}.txt`, content });
  showToast(page.el.toasts, 'Sent to Editor!');
}
