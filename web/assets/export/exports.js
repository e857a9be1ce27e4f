// The window's actions: print, and the HTML, DOCX and EPUB exports. Every
// dialog cancelled ends its action silently; nothing is locked, so a second
// click starts a second export.
import { invoke } from '../shared/host.js';
import * as dialog from '../shared/dialog.js';
import * as store from '../shared/store.js';
import { htmlPage } from './html-page.js';
import { DOCX_DIALOG, docxArgs } from './docx.js';
import { bookName, buildEpubSections } from './epub-sections.js';

export const print = () => invoke('plugin:webview|print').catch((e) => console.error('Print failed:', e));

export async function exportHtml(page) {
  const path = await dialog.save({ filters: [{ name: 'HTML', extensions: ['html'] }] });
  if (!path) return;
  const { fontFamily, fontSize, lineHeight } = page.el.content.style;
  const content = htmlPage(page.el.content.innerHTML, { fontFamily, fontSize, lineHeight });
  try {
    await invoke('write_file', { path, content, encoding: 'UTF-8' });
  } catch (e) {
    // No message for a failed write; only its success is announced.
    console.error('HTML export failed:', e);
    return;
  }
  alert('保存しました');
}

export async function exportDocx(page) {
  const text = page.state.sourceText;
  if (text.trim() === '') {
    alert('書き出すコンテンツがありません。');
    return;
  }
  const outputPath = await dialog.save(DOCX_DIALOG);
  if (!outputPath) return;
  try {
    const settings = await store.load('.settings.dat');
    const pandocPath = await settings.get('pandocPath');
    await invoke('export_with_pandoc', docxArgs(text, outputPath, pandocPath));
    alert('DOCXファイルの書き出しに成功しました。');
  } catch (e) {
    console.error('DOCX export failed:', e);
    alert(`DOCXエクスポート失敗:\n${e}`);
  }
}

export function openEpubModal(page) {
  page.el.epubTitle.value = '';
  page.el.modal.hidden = false;
}

export async function pickCover(page) {
  try {
    const path = await dialog.open({ filters: [{ name: 'Image', extensions: ['jpg', 'jpeg', 'png'] }] });
    if (typeof path === 'string' && path) page.el.epubCover.value = path;
  } catch (e) {
    console.error('Cover dialog:', e);
  }
}

export async function exportEpub(page) {
  const { epubTitle, epubAuthor, epubCover, modal, content } = page.el;
  const title = epubTitle.value || 'Untitled';
  const author = epubAuthor.value || 'Author';
  const coverPath = epubCover.value || null;
  modal.hidden = true;
  const path = await dialog.save({ defaultPath: `${title}.epub`, filters: [{ name: 'EPUB Book', extensions: ['epub'] }] });
  if (!path) return;
  // The file's name, not the modal's title, is the book's title.
  const name = bookName(path);
  try {
    await invoke('export_epub', { path, title: name, author, coverPath, sections: buildEpubSections(name, content) });
    alert('EPUBファイルを作成しました');
  } catch (e) {
    console.error('EPUB export failed:', e);
    alert(`EPUB作成に失敗しました: ${e}`);
  }
}
