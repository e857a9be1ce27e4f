// Under the API key fields: which keys stay in the settings file because no
// Secret Service could take them. The program tells it when the page asks and
// whenever it changes.
import { emit, listen } from '../shared/host.js';

const NAMES = { geminiApiKey: 'Gemini API Key', groqApiKey: 'Groq API Key' };

/** The note for these keys, or '' when none is kept in the file. */
export function keptKeysNote(keys) {
  const names = (Array.isArray(keys) ? keys : []).map((k) => NAMES[k]).filter(Boolean);
  if (!names.length) return '';
  return `※Secret Serviceが使えないため、${names.join('と')}は設定ファイルに保存されたままです。Secret Serviceが使えるようになると、そちらへ移します。`;
}

if (globalThis.__HOST__) {
  listen('api-keys-kept-in-file', ({ payload }) => {
    const text = keptKeysNote(payload?.keys);
    let note = document.getElementById('api-keys-kept-note');
    if (!text) {
      note?.remove();
      return;
    }
    if (!note) {
      const anchor = document.getElementById('groq-api-key');
      if (!anchor) return;
      note = document.createElement('p');
      note.id = 'api-keys-kept-note';
      note.className = 'note';
      anchor.after(note);
    }
    note.textContent = text;
  });
  emit('settings-notices-wanted', null).catch(() => {});
}
