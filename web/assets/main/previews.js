// Data for the vertical preview, the Markdown preview and the export window,
// and the openers of the other windows.
import { emit } from '../shared/host.js';
import * as dialog from '../shared/dialog.js';
import { previewPayload, markdownPayload, isLong, longTextQuestion } from './preview-data.js';

export const previewOps = {
  currentText() {
    return this.editorView ? this.editorView.state.doc.toString() : '';
  },

  async sendDataToPreview(limit = false) {
    const text = this.currentText();
    await emit('preview-update-data', previewPayload(text, { ...this, limit, cursorLine: this.getCursorLineSafe() }));
  },

  async sendDataToMarkdownPreview(limit = false) {
    await emit('markdown-update', markdownPayload(this.currentText(), { ...this, limit }));
  },

  async sendExportData() {
    await emit('export-data', { text: this.currentText() });
  },

  updatePreviewsOnSave() {
    const limit = isLong(this.currentText());
    this.sendDataToMarkdownPreview(limit).catch(() => {});
    this.sendDataToPreview(limit).catch(() => {});
  },

  async openWithCheck(title, command, send) {
    const n = this.editorView ? this.editorView.state.doc.length : 0;
    let limit = false;
    if (n > 50000) {
      const ok = await dialog.confirm(longTextQuestion(n), { title, kind: 'warning', okLabel: '制限して表示', cancelLabel: 'キャンセル' });
      if (!ok) return;
      limit = true;
    }
    await this.invokeCommand(command);
    setTimeout(() => send(limit).catch(() => {}), 200);
  },

  openPreviewWindowWithCheck() {
    return this.openWithCheck('プレビューの確認', 'open_preview_window', (l) => this.sendDataToPreview(l));
  },

  openMarkdownPreviewWithCheck() {
    return this.openWithCheck('Markdownプレビューの確認', 'open_markdown_preview', (l) => this.sendDataToMarkdownPreview(l));
  },

  openSettingsWindow() {
    return this.invokeCommand('open_settings_window');
  },
  openShortcut() {
    return this.invokeCommand('open_shortcut');
  },
  openAiChat() {
    return this.invokeCommand('open_ai_chat');
  },
  openIdeaProcessor() {
    console.log('openIdeaProcessor');
    return this.invokeCommand('open_idea_processor');
  },
};
