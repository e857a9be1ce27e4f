// The editor's import of a Gemini chat export: the conversation as a new
// text tab, one block per message.
import * as dialog from '../shared/dialog.js';
import { readTextFile } from '../shared/fs.js';
import { geminiChunkMessages, transcriptText } from '../shared/chat-transcript.js';
import { createNewTabWithContent } from './tabs.js';

/** The export's messages; fails for anything but an export with a chunk list. */
export function parseGeminiLog(text) {
  const chunks = JSON.parse(text)?.chunkedPrompt?.chunks;
  if (!Array.isArray(chunks)) throw new Error('Unsupported Gemini log format.');
  return geminiChunkMessages(chunks, { trim: true });
}

/** The tab's text: the fixed words User and AI, not the chat window's names. */
export const geminiLogText = (messages) => transcriptText(messages, (role) => (role === 'user' ? 'User' : 'AI'));

/** The tab's title: the file's name after its last "/" or "\", then ".txt". */
export const importTitle = (path) => `${path.split(/[/\\]/).pop()}.txt`;

export async function importGeminiLog(app) {
  const path = await dialog.open({ title: 'Import Gemini Log', multiple: false });
  if (typeof path !== 'string' || path === '') return;
  try {
    const text = await readTextFile(path);
    createNewTabWithContent(app, importTitle(path), geminiLogText(parseGeminiLog(text)));
  } catch (e) {
    console.error('Gemini Import Error:', e);
    await dialog.message(`Geminiログのインポートに失敗しました。\n${e}`, { kind: 'error' }).catch(() => {});
  }
}
