// Data for the vertical preview, the Markdown preview and the export window,
// and the openers of the other windows.
import { emit, invoke } from '../shared/host.js';
import * as dialog from '../shared/dialog.js';
import { PREVIEW_LIMIT, previewPayload, markdownPayload, longTextQuestion } from './preview-data.js';
import { getCursorLineSafe } from './status.js';

export function currentText(app) {
  return app.editorView ? app.editorView.state.doc.toString() : '';
}

/** The document's length without joining its text. */
export const currentLength = (app) => (app.editorView ? app.editorView.state.doc.length : 0);

// A payload cut to the limit needs only the text's start; one character past
// the limit still tells the payload that the text is long. A 20 MB novel is
// then never joined into one string to send 50,000 characters of it.
const textFor = (app, limit) => (limit && app.editorView ? app.editorView.state.doc.sliceString(0, PREVIEW_LIMIT + 1) : currentText(app));

export async function sendDataToPreview(app, limit = false) {
  const text = textFor(app, limit);
  await emit('preview-update-data', previewPayload(text, { ...app.state, limit, cursorLine: getCursorLineSafe(app) }));
}

export async function sendDataToMarkdownPreview(app, limit = false) {
  await emit('markdown-update', markdownPayload(textFor(app, limit), { ...app.state, limit }));
}

export async function sendExportData(app) {
  await emit('export-data', { text: currentText(app) });
}

export function updatePreviewsOnSave(app) {
  const limit = currentLength(app) > PREVIEW_LIMIT;
  sendDataToMarkdownPreview(app, limit).catch(() => {});
  sendDataToPreview(app, limit).catch(() => {});
}

export async function openWithCheck(app, title, command, send) {
  const n = app.editorView ? app.editorView.state.doc.length : 0;
  let limit = false;
  if (n > 50000) {
    const ok = await dialog.confirm(longTextQuestion(n), { title, kind: 'warning', okLabel: '制限して表示', cancelLabel: 'キャンセル' });
    if (!ok) return;
    limit = true;
  }
  await invoke(command);
  setTimeout(() => send(limit).catch(() => {}), 200);
}

export function openPreviewWindowWithCheck(app) {
  return openWithCheck(app, 'プレビューの確認', 'open_preview_window', (l) => sendDataToPreview(app, l));
}

export function openMarkdownPreviewWithCheck(app) {
  return openWithCheck(app, 'Markdownプレビューの確認', 'open_markdown_preview', (l) => sendDataToMarkdownPreview(app, l));
}

export function openSettingsWindow(app) {
  return invoke('open_settings_window');
}
export function openShortcut(app) {
  return invoke('open_shortcut');
}
export function openAiChat(app) {
  return invoke('open_ai_chat');
}
export function openIdeaProcessor(app) {
  console.log('openIdeaProcessor');
  return invoke('open_idea_processor');
}
